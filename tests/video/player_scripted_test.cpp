/*
 * Tests video playback and display with scripted events instead of decoded video. The player tests
 * take the playback object from world.video().last(), put events into it with Emit, and run frames
 * so that the player hands them to its listeners. The display test sets shownFrame on that object
 * and follows the frame into the materials of both eyes. The layout test needs no world: it sets
 * mapping, packing and eye on a material and compares the resulting UV numbers.
 */
#include "PlayerFixture.h"

#include "engine/app/Application.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/video/ScriptedPlayback.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoMaterial.h"

#include <gtest/gtest.h>

namespace vidtest {
namespace {

using namespace engine::video;

TEST(ScriptedPlayer, TemplatePlacedPlayerOpensStreamingAssetsAndPassesEventsOn) {
    engine::testing::World world;
    std::string error;
    auto tmpl = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Logo", "children": [
        {"name": "Player", "components": [{"type": "VideoPlayer", "path": "Samples/Logo.mp4", "pathKind": 2,
                                           "autoStart": true, "loop": true, "volume": 0.5}]}]})"),
                                           &error);
    ASSERT_TRUE(tmpl) << error;
    auto* root = engine::Instantiate(tmpl);
    auto* player = root->transform().Find("Player")->sceneObject().GetComponent<VideoPlayer>();
    std::vector<PlayerEvent> seen;
    // Added before the first frame runs, so the list also catches anything raised while autoStart
    // opens the media.
    player->events.Add([&](VideoPlayer&, PlayerEvent e, PlayerError) { seen.push_back(e); });
    world.RunFrames(2);
    auto* s = world.video().last();
    ASSERT_NE(s, nullptr);
    // The relative path of the template is joined to the streaming assets folder here, while the
    // error log checked further down keeps the path as the template wrote it.
    EXPECT_EQ(s->location, engine::Application::streamingAssetsPath() + "/Samples/Logo.mp4");
    EXPECT_TRUE(s->autoStart);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.5f);

    s->scripted.duration = 3;
    s->Emit(PlayerEvent::MetaDataReady);
    s->Emit(PlayerEvent::ReadyToPlay);
    s->Emit(PlayerEvent::Started);
    // The emitted events need a frame to reach the player, so its state is read only after this.
    world.RunFrames(1);
    EXPECT_TRUE(player->hasPlaybackControl());
    EXPECT_TRUE(player->isPlaying());
    world.Advance(1.0);
    EXPECT_NEAR(player->position(), 1.0, 0.02);
    player->Seek(2.5);
    EXPECT_EQ(s->seeks, std::vector<double>{2.5});
    // Paused at 2.5, the next half second must add nothing. A player still running would reach
    // 3.0, the scripted duration, where looping also comes into play.
    player->Pause();
    world.Advance(0.5);
    EXPECT_DOUBLE_EQ(player->position(), 2.5);
    s->Emit(PlayerEvent::Error, PlayerError::DecodeFailed, "broken");
    world.RunFrames(1);
    EXPECT_EQ(player->lastError(), PlayerError::DecodeFailed);
    EXPECT_TRUE(world.log().Contains("[Video]: Samples/Logo.mp4: broken"));
    // Closing must arrive during this call, because no frame runs before the list is compared. The
    // error before it did not close the media, so closes ends at exactly 1.
    player->Close();
    std::vector<PlayerEvent> expected = {PlayerEvent::MetaDataReady, PlayerEvent::ReadyToPlay,
                                         PlayerEvent::Started, PlayerEvent::Error, PlayerEvent::Closing};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->closes, 1);
}

// Events of media a listener closed or replaced are not delivered for the new one.
TEST(ScriptedPlayer, AListenerThatReopensDropsTheOldMediasEvents) {
    PlayerFixture f(false);
    f.player->Open(PathKind::AbsolutePathOrUrl, "/a.mp4", true);
    auto* s = f.world.video().last();
    bool reopened = false;
    f.player->events.Add([&](VideoPlayer& p, PlayerEvent e, PlayerError) {
        if (e == PlayerEvent::MetaDataReady && !reopened) {
            // Set before Open because Open raises Closing into this same listener, and so that a
            // later MetaDataReady cannot reopen again.
            reopened = true;
            p.Open(PathKind::AbsolutePathOrUrl, "/b.mp4", true);
        }
    });
    // Both events are waiting before a frame runs. Delivering the first one replaces the media, so
    // the second, which belongs to /a.mp4, must be dropped.
    s->Emit(PlayerEvent::MetaDataReady);
    s->Emit(PlayerEvent::ReadyToPlay);
    f.world.RunFrames(2);
    std::vector<PlayerEvent> expected = {PlayerEvent::MetaDataReady, PlayerEvent::Closing};
    EXPECT_EQ(f.events, expected);
    // The same playback object now carries the new media, so s stays usable but cannot tell old
    // events from new by itself.
    EXPECT_EQ(s->location, "/b.mp4");
    // Nothing has been emitted for /b.mp4 yet, and the metadata of /a.mp4 must not count for it.
    EXPECT_FALSE(f.player->hasMedia());
}

TEST(VideoDisplay, ShowsTheDefaultTextureUntilAFrameAndReportsEachChange) {
    PlayerFixture f(false);
    auto* sphere = VideoDisplay::CreateSphere("Sphere", nullptr, f.player, 5, 32);
    auto* left = sphere->GetComponent<VideoDisplay>();
    // The left eye's display sits on the sphere object itself and the right eye's on its child
    // named Right.
    auto* right = sphere->transform().Find("Right")->sceneObject().GetComponent<VideoDisplay>();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->meshDisplay()->shape(), engine::MeshShape::Sphere);
    EXPECT_TRUE(left->meshDisplay()->inward);
    EXPECT_EQ(EyeOf(*left->material()), StereoEye::Left);
    EXPECT_EQ(EyeOf(*right->material()), StereoEye::Right);
    // The eye is a setting of the material, so a shared material would show both eyes the same
    // picture.
    EXPECT_NE(left->material(), right->material());

    std::vector<bool> reports;
    left->textureApplied.Add([&](bool isDefault) { reports.push_back(isDefault); });
    auto picture = engine::Texture2D::Create(2, 2);
    left->SetDefaultTexture(picture);
    f.player->Open(PathKind::AbsolutePathOrUrl, "/a.mp4", true);
    // Open media without a frame is not enough to replace the default picture.
    f.world.RunFrames(2);
    EXPECT_TRUE(left->showsDefaultTexture());
    EXPECT_EQ(left->material()->mainTexture, picture);
    EXPECT_EQ(left->material()->videoFrame, nullptr);

    auto frame = std::make_shared<engine::VideoFrame>();
    frame->serial = 77;
    f.world.video().last()->shownFrame = frame;
    f.world.RunFrames(2);
    EXPECT_FALSE(left->showsDefaultTexture());
    // These compare shared pointers: both eyes must hold the very same frame object, not equal
    // copies.
    EXPECT_EQ(left->material()->videoFrame, frame);
    EXPECT_EQ(right->material()->videoFrame, frame);
    f.player->Close();
    f.world.RunFrames(1);
    EXPECT_TRUE(left->showsDefaultTexture());
    // One report per change, not per frame: default, video frame, then default again after Close.
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
}

// Where on the frame each material samples: UV' = UV * scale + offset, black outside the clip rect.
TEST(VideoMaterial, LayoutsAreUvSettings) {
    struct {
        VideoMapping mapping;
        StereoPacking packing;
        StereoEye eye;
        // Packing is applied on top of the mapping. Equirect180 alone gives x scale 2 and offset
        // -0.5; LeftRight halves both to 1 and -0.25, and the right eye adds 0.5, giving 0.25. In
        // TopBottom the left eye has the upper half, which starts at v 0.5.
        engine::Vec2 scale, offset;
        // Position and size, not two corners: {0.5f, 0, 0.5f, 1} is the right half of the frame.
        engine::Rect clip;
        // Black goes with the 180-degree mapping, whose UVs leave the picture: u = 0 becomes 2 * 0
        // - 0.5 = -0.5, behind the viewer.
        engine::TextureWrap wrap;
        const char* layout;
        const char* stereo;
    } cases[] = {
        {VideoMapping::Equirect360,
         StereoPacking::None,
         StereoEye::Left,
         {1, 1},
         {0, 0},
         {0, 0, 1, 1},
         engine::TextureWrap::Clamp,
         kLayoutNone,
         kStereoMono},
        {VideoMapping::Equirect360,
         StereoPacking::LeftRight,
         StereoEye::Right,
         {0.5f, 1},
         {0.5f, 0},
         {0.5f, 0, 0.5f, 1},
         engine::TextureWrap::Clamp,
         kLayoutNone,
         kStereoLeftRight},
        {VideoMapping::Equirect180,
         StereoPacking::None,
         StereoEye::Left,
         {2, 1},
         {-0.5f, 0},
         {0, 0, 1, 1},
         engine::TextureWrap::Black,
         kLayoutEquirect180,
         kStereoMono},
        {VideoMapping::Equirect180,
         StereoPacking::LeftRight,
         StereoEye::Left,
         {1, 1},
         {-0.25f, 0},
         {0, 0, 0.5f, 1},
         engine::TextureWrap::Black,
         kLayoutEquirect180,
         kStereoLeftRight},
        {VideoMapping::Equirect180,
         StereoPacking::LeftRight,
         StereoEye::Right,
         {1, 1},
         {0.25f, 0},
         {0.5f, 0, 0.5f, 1},
         engine::TextureWrap::Black,
         kLayoutEquirect180,
         kStereoLeftRight},
        {VideoMapping::Equirect180,
         StereoPacking::TopBottom,
         StereoEye::Left,
         {2, 0.5f},
         {-0.5f, 0.5f},
         {0, 0.5f, 1, 0.5f},
         engine::TextureWrap::Black,
         kLayoutEquirect180,
         kStereoTopBottom},
        {VideoMapping::Flat,
         StereoPacking::TopBottom,
         StereoEye::Right,
         {1, 0.5f},
         {0, 0},
         {0, 0, 1, 0.5f},
         engine::TextureWrap::Clamp,
         kLayoutNone,
         kStereoTopBottom},
        {VideoMapping::Flat,
         StereoPacking::LeftRight,
         StereoEye::Left,
         {0.5f, 1},
         {0, 0},
         {0, 0, 0.5f, 1},
         engine::TextureWrap::Clamp,
         kLayoutNone,
         kStereoLeftRight},
    };
    for (auto& c : cases) {
        // A new material for each row, so no keyword or offset carries over from the row before.
        auto m = engine::Material::Make();
        SetMapping(*m, c.mapping);
        SetStereoPacking(*m, c.packing);
        SetEye(*m, c.eye);
        SCOPED_TRACE(std::string(c.layout) + " " + c.stereo +
                     (c.eye == StereoEye::Left ? " left" : " right"));
        EXPECT_FLOAT_EQ(m->mainTextureScale.x, c.scale.x);
        EXPECT_FLOAT_EQ(m->mainTextureScale.y, c.scale.y);
        EXPECT_FLOAT_EQ(m->mainTextureOffset.x, c.offset.x);
        EXPECT_FLOAT_EQ(m->mainTextureOffset.y, c.offset.y);
        EXPECT_EQ(m->clipRect, c.clip);
        EXPECT_EQ(m->wrap, c.wrap);
        EXPECT_TRUE(m->IsKeywordEnabled(c.layout));
        EXPECT_TRUE(m->IsKeywordEnabled(c.stereo));
        // With both expected keywords enabled, a size of two proves that no keyword of another
        // layout or packing was left on.
        EXPECT_EQ(m->keywords().size(), 2u);
    }
    // The 180-degree front half: the point straight ahead samples the frame's centre, the sides its edges.
    auto m = engine::Material::Make();
    SetMapping(*m, VideoMapping::Equirect180);
    // With scale 2 and offset -0.5, u = 0.25 gives 0, 0.5 gives 0.5 and 0.75 gives 1.
    for (auto [u, want] : {std::pair{0.5f, 0.5f}, {0.25f, 0.f}, {0.75f, 1.f}})
        EXPECT_FLOAT_EQ(u * m->mainTextureScale.x + m->mainTextureOffset.x, want);
}

} // namespace
} // namespace vidtest

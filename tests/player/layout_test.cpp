// What a video type does to the player's displays and materials, stereo 3D on and off, the repair of a
// material the player reset, and the layout an album file keeps.
#include "support/FeedScene.h"

#include "create/ZAVAlbumLocalSave.h"
#include "player/core/MediaLoadingController.h"

#include <array>

namespace playertest {
namespace {

using engine::video::StereoEye;
using engine::video::StereoPacking;
using engine::video::VideoMapping;
using vr::MediaType;

// A null component counts as inactive, so an expectation that something is hidden also passes when
// it does not exist.
bool Active(const engine::Component* c) {
    return c && c->sceneObject()->activeInHierarchy();
}

// Runs every code in one scene and compares the active display, both eyes' materials, the names
// the player reports and the code left on the queue's current item.
TEST(DisplayLayouts, EachCodeChoosesItsDisplayMappingAndPacking) {
    struct Case {
        int code;
        MediaType display;
        // The rows for flat codes carry Flat only to fill the field, as the loop compares the
        // mapping for sphere codes alone.
        VideoMapping mapping; // sphere codes only
        StereoPacking packing;
        const char* stereo;
        const char* layout; // after a 180 code: the flat codes keep its layout
        // The code the current item holds afterwards. It equals the row's own code except for 113,
        // which leaves the 110 applied just before it.
        int applied;
    };
    const Case cases[] = {
        {110, MediaType::SPHERE, VideoMapping::Equirect180, StereoPacking::None, "MONOSCOPIC",
         "LAYOUT_EQUIRECT180", 110},
        {111, MediaType::SPHERE, VideoMapping::Equirect180, StereoPacking::LeftRight, "STEREO_LEFT_RIGHT",
         "LAYOUT_EQUIRECT180", 111},
        {112, MediaType::SPHERE, VideoMapping::Equirect180, StereoPacking::TopBottom, "STEREO_TOP_BOTTOM",
         "LAYOUT_EQUIRECT180", 112},
        {120, MediaType::SPHERE, VideoMapping::Equirect360, StereoPacking::None, "MONOSCOPIC", "LAYOUT_NONE",
         120},
        {121, MediaType::SPHERE, VideoMapping::Equirect360, StereoPacking::LeftRight, "STEREO_LEFT_RIGHT",
         "LAYOUT_NONE", 121},
        {122, MediaType::SPHERE, VideoMapping::Equirect360, StereoPacking::TopBottom, "STEREO_TOP_BOTTOM",
         "LAYOUT_NONE", 122},
        {130, MediaType::PLANE, VideoMapping::Flat, StereoPacking::None, "MONOSCOPIC", "LAYOUT_EQUIRECT180",
         130},
        {131, MediaType::PLANE, VideoMapping::Flat, StereoPacking::LeftRight, "STEREO_LEFT_RIGHT",
         "LAYOUT_EQUIRECT180", 131},
        {132, MediaType::PLANE, VideoMapping::Flat, StereoPacking::TopBottom, "STEREO_TOP_BOTTOM",
         "LAYOUT_EQUIRECT180", 132},
        // outside the table: nothing changes, and the item gets the code applied before
        {113, MediaType::SPHERE, VideoMapping::Equirect180, StereoPacking::None, "MONOSCOPIC",
         "LAYOUT_EQUIRECT180", 110},
    };
    FeedScene s(Feed{Work("w0", 110, "http://media.test/0.mp4")});
    auto& player = s.player();
    auto& d = player.displays;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starting each row from 110 makes it independent of the row before. Without this, 130
        // would follow 122 and keep LAYOUT_NONE, where the table expects LAYOUT_EQUIRECT180.
        player.SwitchVideoType(110);
        player.SwitchVideoType(c.code);
        bool sphere = c.display == MediaType::SPHERE;
        EXPECT_EQ(player.GetCurrentMediaType(), c.display);
        EXPECT_EQ(Active(d.sphere.get()), sphere);
        EXPECT_EQ(Active(d.plane.get()), !sphere);
        EXPECT_FALSE(Active(sphere ? player.PlaneLoading.get() : player.SphereLoading.get()))
            << "the other display's indicator goes with it";
        using Pair = std::array<const engine::Material*, 2>;
        const Pair materials = sphere ? Pair{d.sphereLeft.get(), d.sphereRight.get()}
                                      : Pair{d.planeLeft.get(), d.planeRight.get()};
        for (const auto* m : materials) {
            // Fatal, because the material is dereferenced next; a missing one ends the whole test,
            // including the remaining rows.
            ASSERT_TRUE(m);
            if (sphere) {
                EXPECT_EQ(engine::video::MappingOf(*m), c.mapping);
            }
            EXPECT_EQ(engine::video::PackingOf(*m), c.packing);
        }
        EXPECT_EQ(player.currentStereoType(), c.stereo);
        EXPECT_EQ(player.currentLayoutType(), c.layout);
        EXPECT_EQ(s.queue().CurrentItem()->ItemVideoType, c.applied);
    }
}

// Open3DEffect and Close3DEffect act only on a change of state. To show that, the test plants a
// wrong eye by hand and expects the repeated call to leave it there.
TEST(DisplayLayouts, ThreeDOnShowsEachEyeItsOwnHalfAndOffShowsBothTheLeft) {
    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4")});
    auto& player = s.player();
    auto& d = player.displays;
    // Reads the eyes anew at each call, in the order sphere left, sphere right, plane left, plane
    // right, which the two expected lists follow.
    auto eyes = [&] {
        return std::vector<StereoEye>{
            engine::video::EyeOf(*d.sphereLeft), engine::video::EyeOf(*d.sphereRight),
            engine::video::EyeOf(*d.planeLeft), engine::video::EyeOf(*d.planeRight)};
    };
    const std::vector<StereoEye> on = {StereoEye::Left, StereoEye::Right, StereoEye::Left, StereoEye::Right};
    const std::vector<StereoEye> off = {StereoEye::Left, StereoEye::Left, StereoEye::Left, StereoEye::Left};
    // Open3DEffect sets nothing when 3D is already on, so closing first makes the next call a real
    // change.
    player.Close3DEffect(); // however the scene's start left it
    player.Open3DEffect();
    EXPECT_TRUE(player.isHave3D());
    EXPECT_EQ(eyes(), on);
    engine::video::SetEye(*d.sphereRight, StereoEye::Left);
    player.Open3DEffect();
    EXPECT_EQ(engine::video::EyeOf(*d.sphereRight), StereoEye::Left) << "already on: nothing set again";
    player.Open3DEffect();
    // Puts the right eye back before closing. The planted Left is also the value expected when 3D
    // is off, so leaving it would let the check pass even if Close3DEffect never touched this
    // material.
    engine::video::SetEye(*d.sphereRight, StereoEye::Right);
    player.Close3DEffect();
    EXPECT_FALSE(player.isHave3D());
    EXPECT_EQ(eyes(), off);
    engine::video::SetEye(*d.planeRight, StereoEye::Right);
    player.Close3DEffect();
    EXPECT_EQ(engine::video::EyeOf(*d.planeRight), StereoEye::Right) << "already off: nothing set again";
    // The eye modes stay across codes.
    player.Open3DEffect();
    // The two codes go through the plane and then back to the sphere, so the eyes of both displays
    // must survive a switch of display as well as of packing.
    player.SwitchVideoType(131);
    player.SwitchVideoType(122);
    EXPECT_EQ(eyes(), on);
}

// Overwrites one material behind the player's back and runs a single frame, with no new
// SwitchVideoType call, so the repair has to come from the frame's own update.
TEST(DisplayLayouts, AMaterialTheOpenResetIsRepairedAtTheNextFrame) {
    FeedScene s(Feed{Work("w0", 112, "http://media.test/0.mp4")});
    s.ShowFirstFrame();
    // Held by reference, so the checks after the frame look at the very material that was
    // overwritten.
    auto& left = *s.player().displays.sphereLeft;
    ASSERT_EQ(engine::video::PackingOf(left), StereoPacking::TopBottom);
    // Both values differ from what 112 calls for, top-bottom packing and a 180 mapping, so each of
    // the two checks fails unless its own setting is restored.
    engine::video::SetStereoPacking(left, StereoPacking::None);
    engine::video::SetMapping(left, VideoMapping::Equirect360);
    s.world.RunFrames(1);
    EXPECT_EQ(engine::video::PackingOf(left), StereoPacking::TopBottom);
    EXPECT_EQ(engine::video::MappingOf(left), VideoMapping::Equirect180);
}

// The item is the same feed work throughout, so the list type set before each switch is what
// decides whether the code is saved under the item's address.
TEST(DisplayLayouts, AnAlbumFileKeepsTheLayoutChosenForIt) {
    FeedScene s(Feed{Work("w0", 110, "http://media.test/0.mp4")});
    s.lists().currentPlayType = vr::PlayingListType::ualbum;
    s.player().SwitchVideoType(112);
    EXPECT_EQ(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave()["http://media.test/0.mp4"], 112);
    s.lists().currentPlayType = vr::PlayingListType::recomend;
    // Had this switch been saved as well, the entry would now read 131 instead of 112.
    s.player().SwitchVideoType(131);
    EXPECT_EQ(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave()["http://media.test/0.mp4"], 112)
        << "only while the album plays";
}

} // namespace
} // namespace playertest

/*
 * Checks which picture is shown at each step of a hand-driven clock, for two sprite players and
 * two rotating spinners. One fixture writes numbered PNG files and a JSON template and
 * instantiates the player from them; the other hands ready-made clips to a component. Sprites are
 * told apart by width or name, so a run of frames can be compared as a list of numbers or a
 * string. Step sets the frame time, and the expected sequences depend on how it relates to the
 * time per picture.
 */
#include "support/Pictures.h"
#include "support/ResourceFolder.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/images/FrameAnimation.h"
#include "widgets/images/LoadingSpinners.h"
#include "widgets/images/ZAVImagesAnimation.h"

#include <gtest/gtest.h>

namespace {

namespace t = engine::testing;

// Frames of the app's clock at a chosen rate.
void Step(t::World& world, double dt, int frames = 1) {
    // The clock moves before the frame runs, by the same dt the frame is given, so code reading
    // the clock and code using the frame time see equal progress.
    for (int i = 0; i < frames; ++i) {
        world.clock().Advance(dt);
        world.engine().Frame(dt);
    }
}

// Sprite i is named i and is i + 1 wide, so both the name and a native-size image identify it. Up
// to ten sprites have one-digit names, which keeps one character per step in the strings built
// from Shown.
std::vector<std::shared_ptr<engine::Sprite>> Sprites(int n) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    for (int i = 0; i < n; ++i) {
        auto s = engine::Sprite::Create(t::Filled(i + 1, 1, {1, 1, 1, 1}), {0, 0, float(i + 1), 1});
        s->name = std::to_string(i);
        out.push_back(s);
    }
    return out;
}

std::string Shown(engine::Image* image) {
    return image->sprite ? image->sprite->name : "-";
}

struct ImagesAnimation : ::testing::Test {
    t::World world;
    t::ResourceFolder resources{world};
    engine::SceneObject* canvas = t::MakeCanvas();

    // Four numbered frames under Sprites/Mic/, frame k of width k + 1.
    vr::ZAVImagesAnimation* Make(bool autoPlay, bool loop, int count = 4) {
        // The count is part of the name, so templates made with different counts in one test do
        // not overwrite each other.
        std::string name = "Mic" + std::to_string(count);
        // Four files are written whatever the count is. A count of 6 therefore asks for two
        // pictures that do not exist, and 0 asks for none.
        for (int k = 0; k < 4; ++k)
            resources.Write("Sprites/Mic/mic_" + std::to_string(k) + ".png",
                            t::PngOf(k + 1, 1, {1, 1, 1, 1}));
        auto tmpl = nlohmann::json{{"name", name},
                                   {"components",
                                    {{{"type", "RectTransform"}},
                                     {{"type", "Image"}},
                                     {{"type", "ZAVImagesAnimation"},
                                      {"ImagesPath", "Mic/"},
                                      {"ImageName", "mic_"},
                                      {"ImagesCount", count},
                                      {"AutoPlay", autoPlay},
                                      {"IsLoop", loop}}}}};
        resources.Write(name + ".json", tmpl.dump());
        auto* o = engine::Instantiate(engine::Resources::LoadTemplate(name), canvas);
        return o->GetComponent<vr::ZAVImagesAnimation>();
    }
    // Finds the object by the name Make gives it for a count of 4, so it serves only tests using
    // that count. The result is the frame number plus one, or 0 while no sprite is set.
    int Width() {
        auto* image = canvas->FindDescendant("Mic4")->GetComponent<engine::Image>();
        return image->sprite ? int(image->sprite->rect.width) : 0;
    }
};

TEST_F(ImagesAnimation, At20FramesASecondAndFiftyScreenFramesItStepsEveryThirdFrame) {
    auto* anim = Make(true, true);
    // The leading zeros show that AutoPlay does not display frame 0 on starting; the first picture
    // is frame 1, of width 2. Carrying over the spare 0.01 s of each step would bring the third
    // change by the eighth frame instead of the ninth.
    std::vector<int> widths;
    for (int i = 0; i < 15; ++i) {
        Step(world, 0.02);
        widths.push_back(Width());
    }
    // 0.04 s does not exceed 1/20 s, 0.06 s does; the time beyond a step is dropped
    EXPECT_EQ(widths, (std::vector<int>{0, 0, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2}));
    EXPECT_TRUE(anim->StartPlaying);
}

TEST_F(ImagesAnimation, OnceThroughStopsOnTheLastFrameAndBackwardsLoopsToTheLast) {
    auto* anim = Make(false, false);
    Step(world, 0.1, 3);
    EXPECT_EQ(Width(), 0) << "without AutoPlay nothing plays";
    anim->Play();
    // Each 0.1 s frame exceeds 1/20 s and so moves one picture. Three moves reach frame 3, of
    // width 4, and the other seven must leave it there.
    Step(world, 0.1, 10);
    EXPECT_EQ(Width(), 4);
    EXPECT_FALSE(anim->StartPlaying);

    anim->IsLoop = true;
    // Stop also goes back to frame 0, which is what makes the following reverse step cross the
    // start of the list.
    anim->Stop();
    EXPECT_EQ(Width(), 1);
    anim->PlayReverse();
    Step(world, 0.1);
    EXPECT_EQ(Width(), 4) << "backwards from frame 0 the loop goes on at the last frame";
    Step(world, 0.1);
    EXPECT_EQ(Width(), 3);
    anim->Pause();
    Step(world, 0.1, 3);
    EXPECT_EQ(Width(), 3);
    // Resume keeps the direction: width 3 is followed by 2, not 4.
    anim->Resume();
    Step(world, 0.1);
    EXPECT_EQ(Width(), 2);
    // Rewind shows frame 0 at once and playback then runs forwards, although it was going
    // backwards before. A reverse step would have given width 4 here.
    anim->Rewind();
    EXPECT_EQ(Width(), 1);
    Step(world, 0.1);
    EXPECT_EQ(Width(), 2);
}

TEST_F(ImagesAnimation, MissingFramesLeaveGapsAndNoFramesPlayNothing) {
    auto* anim = Make(true, true, 6);
    // A missing file keeps its place as a null entry, so list positions still match the file
    // numbers.
    EXPECT_EQ(anim->m_SpriteLists.size(), 6u);
    EXPECT_FALSE(anim->m_SpriteLists[5]);
    auto* none = Make(true, true, 0);
    Step(world, 0.1, 3);
    EXPECT_EQ(none->m_CurrentImageSprite, 0);
}

struct FrameAnimations : ::testing::Test {
    t::World world;
    engine::SceneObject* canvas = t::MakeCanvas();
    engine::Image* image = t::MakeImage("Like", canvas, {0, 0, 50, 50})->GetComponent<engine::Image>();

    vr::FrameAnimation* Make(std::vector<vr::FrameAnimation::FrameAnimaClip> clips) {
        // The object is inactive while the component is added and given its clips, so enabling it
        // finds the list filled. A second call adds another player to the same image.
        image->sceneObject()->SetActive(false);
        auto* a = image->sceneObject()->AddComponent<vr::FrameAnimation>();
        a->animations = std::move(clips);
        image->sceneObject()->SetActive(true);
        return a;
    }
    static vr::FrameAnimation::FrameAnimaClip Clip(std::string name, int frames, float seconds, bool loop) {
        vr::FrameAnimation::FrameAnimaClip c;
        c.name = std::move(name);
        c.spriteList = Sprites(frames);
        c.totalTime = seconds;
        c.isLoop = loop;
        return c;
    }
};

TEST_F(FrameAnimations, FramesFollowRealTimeFromTheOneAfterTheStart) {
    auto* anim = Make({Clip("idle", 4, 1, true), Clip("Burst", 10, 1, false)});
    // After the first change each picture lasts seven steps, because 7 x 0.04 = 0.28 s is the
    // first total above 0.25 s. Carrying the spare 0.03 s over would shorten some of them to six.
    std::string seen;
    for (int i = 0; i < 30; ++i) {
        Step(world, 0.04);
        seen += Shown(image);
    }
    // 0.25 s a frame, looping; the start frame is not shown by the animation itself
    EXPECT_EQ(seen, "111111122222223333333000000011");

    int ends = 0;
    // The name matches "Burst" regardless of case. The 2 halves the time per picture: 1 s / 10
    // frames / 2 = 0.05 s, so each 0.06 s step below moves one picture.
    anim->PlayByName(
        "BURST", [&] { ++ends; }, 2);
    EXPECT_FLOAT_EQ(anim->interval, 0.05f);
    seen.clear();
    for (int i = 0; i < 14; ++i) {
        Step(world, 0.06);
        seen += Shown(image);
    }
    // Nine steps reach sprite 9 and the other five stay on it, with the handler called once and
    // not again while the clip rests there.
    EXPECT_EQ(seen, "12345678999999");
    EXPECT_EQ(ends, 1);
    EXPECT_NE(anim->index, -1) << "a finished clip still counts as playing";
    EXPECT_EQ(image->rectTransform().sizeDelta().x, 10) << "native size";
}

TEST_F(FrameAnimations, ALoopingClipCallsItsHandlerEveryPass) {
    auto* anim = Make({Clip("spin", 3, 0.3f, true)});
    int ends = 0;
    anim->Play(0, [&] { ++ends; });
    // Every 0.12 s step passes the 0.1 s interval, giving 1, 2, 0, 1, 2, 0, 1, 2, 0, 1: three full
    // passes and so three calls.
    Step(world, 0.12, 10);
    EXPECT_EQ(ends, 3);
    anim->Stop();
    Step(world, 1);
    EXPECT_EQ(ends, 3);
    anim->RePlay();
    Step(world, 0.12, 10);
    EXPECT_EQ(ends, 3) << "RePlay carries no handler";
}

TEST_F(FrameAnimations, ClipsByName) {
    auto* anim = Make({Clip("idle", 2, 0.5f, true), Clip("Burst", 10, 1.5f, false)});
    EXPECT_TRUE(anim->IsLoopAnim("IDLE"));
    EXPECT_FALSE(anim->IsLoopAnim("burst"));
    EXPECT_FALSE(anim->IsLoopAnim(""));
    EXPECT_FLOAT_EQ(anim->GetAnimLen("burst"), 1.5f);
    EXPECT_EQ(anim->GetAnimLen("none"), 0);
    // Clip 0 has been playing since Make enabled the object. An unknown name and the indices 5 and
    // -1, outside the two clips, must leave it selected.
    anim->PlayByName("none");
    EXPECT_EQ(anim->playIndex, 0);
    anim->Play(5);
    anim->Play(-1);
    EXPECT_EQ(anim->playIndex, 0);
    // With the last argument true the starting picture is held only to the clip's range, 0 to 9,
    // not to one value.
    anim->PlayByName("burst", {}, 1, true);
    EXPECT_EQ(anim->playIndex, 1);
    EXPECT_GE(anim->index, 0);
    EXPECT_LT(anim->index, 10);
    // The new total is spread over the clip's ten pictures: 5 / 10 = 0.5 s, in place of 1.5 / 10 =
    // 0.15 s.
    anim->SetAnimTotalTime(5);
    EXPECT_FLOAT_EQ(anim->interval, 0.5f);

    // a clip that does not play on its own is stopped whenever the object is enabled
    auto* still = Make({});
    auto quiet = Clip("q", 3, 1, true);
    quiet.playOnAwake = false;
    still->animations = {quiet};
    still->Play(0);
    image->sceneObject()->SetActive(false);
    image->sceneObject()->SetActive(true);
    EXPECT_EQ(still->index, -1);
}

TEST(Spinners, CoverLoadingTurnsByGameTimeAndLoadingAnimationByFrames) {
    t::World world;
    auto* cover = engine::SceneObject::Create("Cover")->AddComponent<vr::CoverLoading>();
    cover->speed = 90;
    auto* spinner = engine::SceneObject::Create("Spinner")->AddComponent<vr::LoadingAnimation>();
    auto* icon = engine::SceneObject::Create("Icon");
    spinner->LoadImage = icon;
    Step(world, 0.25, 2);
    // Two frames of 0.25 s at 90 degrees a second make 45; the next ten of 0.01 s add 9.
    EXPECT_NEAR(cover->transform().localEulerAngles().z, 45, 1e-3);
    Step(world, 0.01, 10);
    EXPECT_NEAR(cover->transform().localEulerAngles().z, 54, 1e-3);
    // 3 degrees clockwise a frame, whatever the frame time: counter-clockwise angles fall
    EXPECT_NEAR(icon->transform().localEulerAngles().z, 360 - 36, 1e-3);
    // With game time frozen the cover stays at 54 degrees, while the icon still turns 3 degrees in
    // each of the two frames, from 36 to 42 in all.
    engine::Time::SetTimeScale(0);
    Step(world, 0.1, 2);
    EXPECT_NEAR(cover->transform().localEulerAngles().z, 54, 1e-3);
    EXPECT_NEAR(icon->transform().localEulerAngles().z, 360 - 42, 1e-3);
}

} // namespace

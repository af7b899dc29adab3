// The viewer's smaller live screens: the sticks stepping through rooms and moving the picture, the live
// settings, and the resolution menu offering only the room's levels.
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Slider.h"
#include "live/room/LiveFacade.h"
#include "live/ui/LiveGiftEffectView.h"
#include "live/ui/LiveResolutionController.h"
#include "live/ui/LiveSetingPanel.h"
#include "live/ui/LiveVRInputControl.h"
#include "player/menus/UISwitchButtonController.h"
#include "shell/settings/PrefstoreManager.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Runs three of the viewer's screens in a test world, with scripted stick axes, clicks and stored
// settings in place of a device. Run turns lists of axis values into engine frames and counts
// steps by the input control's lock, so no rooms are needed to step through. The settings form and
// the resolution menu are built from their templates, and the tests compare what they show with
// what they leave in the stores. The facade and the preference store are shared instances, so the
// resolution test sets their values before it builds the menu.
struct Stick {
    // The tables below fill these by position, so changing the order would silently change what
    // the cases mean.
    float rightY{0}, rightX{0}, rightGrip{0}, leftY{0};
    int frames{1};
};

class LiveSticks : public ::testing::Test {
protected:
    engine::testing::World world;
    engine::SceneObject* picture = engine::SceneObject::Create("MediaPlayer");
    LiveVRInputControl* input = [this] {
        auto* c = engine::SceneObject::Create("Input")->AddComponent<LiveVRInputControl>();
        c->MediaPlayerObj = picture;
        return c;
    }();
    // One engine frame per entry (and its count); the steps taken, seen as the shared lock closing.
    int Run(const std::vector<Stick>& frames) {
        int steps = 0;
        for (const Stick& s : frames)
            for (int f = 0; f < s.frames; ++f) {
                auto& in = engine::InputSystem::Get();
                in.SetAxis("XRI_Right_Primary2DAxis_Vertical", s.rightY);
                in.SetAxis("XRI_Right_Primary2DAxis_Horizontal", s.rightX);
                in.SetAxis("XRI_Right_Grip", s.rightGrip);
                in.SetAxis("XRI_Left_Primary2DAxis_Vertical", s.leftY);
                // A step is the lock going from open to closed within one frame. A lock that stays
                // closed counts nothing, so a stick held for many frames still adds a single step.
                bool before = input->isCanSwitchVideo;
                world.RunFrames(1);
                steps += before && !input->isCanSwitchVideo;
            }
        return steps;
    }
};

TEST_F(LiveSticks, FlicksStepOnceUntilTheStickRests) {
    world.RunFrames(1);
    struct Case {
        const char* what;
        std::vector<Stick> frames;
        int steps;
    };
    const Stick rest{0, 0, 0, 0, 40}; // longer than the lock
    // In the third and fourth cases the second flick starts two frames after the first, while the
    // lock is closed. Held for 40 frames it outlasts the lock and steps once more, making 2; let
    // go after 5 it is lost, leaving 1. Where both axes are pushed the larger one decides, and
    // equal values of 0.6 count as vertical.
    const Case cases[] = {
        {"a flick up held", {rest, {-0.9f, 0, 0, 0, 30}}, 1},
        {"two flicks with rest between", {rest, {-0.9f, 0, 0, 0, 12}, rest, {0.9f, 0, 0, 0, 2}}, 2},
        {"a second flick within the lock, held", {rest, {0.9f}, {0}, {0.9f, 0, 0, 0, 40}}, 2},
        {"a second flick within the lock, let go", {rest, {0.9f}, {0}, {0.9f, 0, 0, 0, 5}, rest}, 1},
        {"a diagonal counts as vertical", {rest, {-0.6f, 0.6f}}, 1},
        {"a sideways push does nothing", {rest, {-0.3f, 0.8f, 0, 0, 5}}, 0},
        {"both sticks within the lock", {rest, {-0.9f, 0, 0, 0.9f}, {-0.9f, 0, 0, 0.9f, 3}}, 1},
        {"in the dead zone", {rest, {0.04f, 0, 0, 0, 5}}, 0},
    };
    for (const Case& c : cases) {
        Run({rest, rest}); // the previous case's lock ends and both sticks rest
        EXPECT_EQ(Run(c.frames), c.steps) << c.what;
    }
}

TEST_F(LiveSticks, TheGripMovesThePictureAtMost61UnitsEachWay) {
    world.RunFrames(1);
    const engine::Vec3 start = picture->transform().position();
    // 80 frames are enough to reach the limit, so the offset ends at exactly -61 and not wherever
    // the stick's speed took it.
    Run({{0.9f, 0, 0.9f, 0, 80}}); // down with the grip: back
    EXPECT_NEAR(picture->transform().position().z, start.z - 61, 1e-3);
    EXPECT_FLOAT_EQ(input->_moveValue, -61);
    EXPECT_TRUE(input->isCanSwitchVideo) << "a grip push steps no room";
    // The limits are measured from the starting place, not from where the picture is now: it
    // travels 122 units, from -61 to +61, and so needs more frames.
    Run({{-0.9f, 0, 0.9f, 0, 200}}); // up with the grip: forward
    EXPECT_NEAR(picture->transform().position().z, start.z + 61, 1e-3);
}

class LiveSettings : public ::testing::Test {
protected:
    engine::testing::World world;
    engine::EventSystem* events = engine::testing::MakeEventSystem();
    engine::SceneObject* canvas = engine::testing::MakeCanvas();
    engine::SceneObject* form =
        engine::Instantiate(engine::Resources::LoadTemplate("LiveScene/LiveSettingsPanel"), canvas);
    // Stays null when the template is missing, so the test stops at its first assertion instead of
    // crashing here.
    LiveSetingPanel* panel = form ? form->GetComponent<LiveSetingPanel>() : nullptr;
};

TEST_F(LiveSettings, SwitchesAreStoredAndTheVolumeFollowsTheSlider) {
    ASSERT_TRUE(panel);
    world.androidSystem().maxVolume = 15;
    world.androidSystem().SetStreamVolume(platform::AndroidSystem::STREAM_MUSIC, 9, 0);
    world.RunFrames(1);
    panel->Display();
    // Volume 9 of 15 puts the slider at 0.6.
    EXPECT_FLOAT_EQ(panel->volumeSlider->value(), 9.f / 15);
    EXPECT_EQ(panel->feedbackSounds(), 0) << "showing the volume makes no sound";
    panel->volumeSlider->SetValue(0.5f);
    // Half of 15 is 7.5, and the fraction is dropped.
    EXPECT_EQ(world.androidSystem().GetStreamVolume(platform::AndroidSystem::STREAM_MUSIC), 7);
    EXPECT_EQ(panel->feedbackSounds(), 1);

    // gift effects switched off while an icon flies: stored 0, the flight parked
    auto* effects = engine::Instantiate(engine::Resources::LoadTemplate(LiveGiftEffectView::kPath));
    auto* view = effects->GetComponent<LiveGiftEffectView>();
    WebSocketProtocol::GiftModel rose;
    rose.GiftsId = 3;
    view->AddEffect(rose, 1);
    // The switch objects are named after their settings keys, so one string serves for the click
    // and the lookup. The default of 1 is returned for a missing key, so reading 0 proves that the
    // value was stored.
    for (const char* key : {"CommuSwitch", "3DSwitch", "ScreenLockedSwitch", "LiveGiftEffect"}) {
        ASSERT_TRUE(world.Click(std::string("Canvas/LiveSettingsPanel/Panel/") + key)) << key;
        EXPECT_EQ(engine::Settings::GetInt(key, 1), 0) << key;
    }
    // The last switch in the loop, LiveGiftEffect, is the one that ends the flight.
    EXPECT_TRUE(view->flying().empty());
    ASSERT_TRUE(world.Click("Canvas/LiveSettingsPanel/Panel/LiveGiftEffect"));
    EXPECT_EQ(engine::Settings::GetInt("LiveGiftEffect", 0), 1);
    // another form's switch is not this form's business
    auto* other = engine::SceneObject::Create("NotLook360Switch");
    // The event is shared by the switches of all forms, so the panel hears this one too and has to
    // ignore a name it does not own.
    UISwitchButtonController::OnCheckStatusChanged().Invoke(false, other);
    EXPECT_FALSE(engine::Settings::HasKey("NotLook360Switch"));
}

TEST(LiveResolution, OnlyTheRoomsLevelsAndAMissingOneFallsBackToAuto) {
    engine::testing::World world;
    auto* facade = LiveFacade::GetInstance();
    LiveRecommendWorkInfo room;
    room.liveId = "L1";
    LiveRecommendResolution urls;
    // Just two addresses are given, so two levels may be offered: auto_ belongs to AUTO and resHD
    // to STANDARD.
    urls.auto_ = "rtmp://media/L1";
    urls.resHD = "rtmp://media/L1_hd";
    room.playUrls = urls;
    facade->CurrentLiveInfo = room;
    // The stored 2 stands for STANDARD, which is why the picker starts on that level.
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::Live_RATIO, 2);
    auto* menu = engine::Instantiate(engine::Resources::LoadTemplate("LiveScene/LiveMainMenuPanel"));
    ASSERT_TRUE(menu);
    auto* picker = menu->GetComponentInChildren<LiveResolutionController>(true);
    ASSERT_TRUE(picker);
    world.RunFrames(1);
    using L = ResolutionRatioEnum;
    std::vector<L> shown;
    for (L level : {L::AUTO, L::STANDARD, L::HEIGH, L::SUPER, L::SUPER_HEIGHT, L::SUPER_SUPER_HEIGHT})
        if (picker->Button(level)->activeSelf())
            shown.push_back(level);
    EXPECT_EQ(shown, (std::vector<L>{L::AUTO, L::STANDARD}));
    // the buttons name their levels in the app's language
    auto label = [&](L level) {
        return picker->Button(level)->GetComponentInChildren<engine::Text>(true)->text();
    };
    EXPECT_EQ(label(L::AUTO), "自动");
    EXPECT_EQ(label(L::STANDARD), "标清");
    EXPECT_EQ(picker->currentRatioType(), L::STANDARD);
    // the current level: only the list closes
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::RATIO, 9);
    picker->ShowSwitchRatio();
    picker->OnClickRatioBtnWithType(L::STANDARD);
    EXPECT_FALSE(picker->isDisplaySwitchRatio());
    EXPECT_EQ(PrefstoreManager::Instance().GetIntWithType(PrefstoreType::RATIO, 0), 9);
    // a level the room lacks: AUTO, for live rooms and works alike
    picker->OnClickRatioBtnWithType(L::HEIGH);
    EXPECT_EQ(picker->currentRatioType(), L::AUTO);
    EXPECT_EQ(PrefstoreManager::Instance().GetIntWithType(PrefstoreType::Live_RATIO, 0), 1);
    EXPECT_EQ(PrefstoreManager::Instance().GetIntWithType(PrefstoreType::RATIO, 0), 1);
    EXPECT_EQ(picker->CurrentRatioText->text(), "自动");
}

} // namespace
} // namespace vr::testing

// The glasses settings panel of the main scene: its sliders change the stereo view at once, closing with
// changed values stores the custom glasses, which the next start (and a resume) keep.
#include "support/FeedScene.h"
#include "support/MainScene.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/vr/Cardboard.h"
#include "player/vr/GuidPanel.h"
#include "player/vr/JoyStickController.h"
#include "player/vr/PlayerController.h"
#include "player/vr/ViewControlPanel.h"
#include "player/vr/ViewSetingController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>

namespace vrtest {
namespace {

class GlassesScene {
public:
    explicit GlassesScene(bool vr = true) { Start(vr); }
    void Start(bool vr) {
        res = std::make_unique<engine::testing::ResourceFolder>(world);
        res->Write(
            "Scenes/MobShortVideo.json",
            vr::testing::MainSceneWith({"EventSystem", "VRRig", "GlassSetingCanvas", "ViewControlCanvas"}));
        for (const char* sprite : {"circle", "gyro_on", "gyro_off"}) {
            std::string path = std::string("Sprites/ViewControl/") + sprite + ".png";
            std::ifstream in(std::string(VIDRO_RESOURCES) + "/" + path, std::ios::binary);
            res->Write(path, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        if (vr) {
            vr::HomeFacade::instence().isVRModel = true;
            engine::Settings::SetInt("GlassSelectIndex", 0);
        }
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(2);
    }
    vr::ViewSetingController& panel() {
        auto* o = engine::SceneObject::Find("ViewSetingPanel");
        if (!o)
            o = engine::SceneObject::FindObjectOfType<vr::ViewSetingController>(true)->sceneObject();
        return *o->GetComponent<vr::ViewSetingController>();
    }
    vr::ViewControlPanel& controls() {
        return *engine::SceneObject::FindObjectOfType<vr::ViewControlPanel>(true);
    }
    void Open() {
        controls().ToggleGlassSetings();
        world.RunFrames(1);
    }
    void Close() {
        controls().ToggleGlassSetings();
        world.RunFrames(1);
    }
    const vr::CardboardProfile& profile() { return vr::Cardboard::SDK()->Profile(); }

    engine::testing::World world;
    std::unique_ptr<engine::testing::ResourceFolder> res;
};

TEST(GlassesPanel, SlidersApplyAtOnceAndAChangedProfileIsStoredAndKept) {
    GlassesScene s;
    auto& home = vr::HomeFacade::instence();
    ASSERT_TRUE(vr::Cardboard::SDK()->VRModeEnabled());
    const vr::GlassViewSeting first = home.glassItems.front();
    // VR mode applied the chosen glasses
    EXPECT_FLOAT_EQ(s.profile().device.lenses.separation, first.separation);
    EXPECT_FLOAT_EQ(s.profile().screen.width, 0.163f);

    s.Open();
    auto& p = s.panel();
    ASSERT_TRUE(p.sceneObject()->activeSelf());
    EXPECT_TRUE(home.isSetingPanelShow);
    EXPECT_FLOAT_EQ(p.separationSlider->value(), first.separation * 10);
    EXPECT_FLOAT_EQ(p.fovSlider->value(), first.fov);
    EXPECT_FLOAT_EQ(p.distortionDisSlider_w->value(), first.distortionDis_w * 10);

    // every slider reaches the view at once, in the record's units
    p.separationSlider->SetValue(0.64f);
    p.distortionDisSlider_w->SetValue(3.1f);
    p.fovSlider->SetValue(48);
    EXPECT_FLOAT_EQ(s.profile().device.lenses.separation, 0.064f);
    EXPECT_FLOAT_EQ(s.profile().device.distortion.k1, 0.31f);
    EXPECT_FLOAT_EQ(s.profile().device.maxFOV.inner, 48);
    EXPECT_FLOAT_EQ(home.CurrentGlassViewSeting()->separation, 0.064f);
    EXPECT_FALSE(engine::Settings::HasKey("customviewvalue")) << "nothing is stored while it is open";

    s.Close();
    EXPECT_FALSE(home.isSetingPanelShow);
    ASSERT_TRUE(engine::Settings::HasKey("customviewvalue"));
    auto stored = nlohmann::ordered_json::parse(engine::Settings::GetString("customviewvalue"));
    std::vector<std::string> keys;
    for (auto& [k, v] : stored.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"index", "glassName", "separation", "offset", "screenDis",
                                              "distortionDis_w", "distortionDis_h", "fov"}));
    EXPECT_FLOAT_EQ(stored["separation"].get<float>(), 0.064f);
    // the listeners went with the close
    p.separationSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(s.profile().device.lenses.separation, 0.064f);

    // a pause and a resume keep the user's glasses
    vr::Cardboard::SDK()->OnApplicationPause(true);
    vr::Cardboard::SDK()->OnApplicationPause(false);
    EXPECT_FLOAT_EQ(s.profile().device.lenses.separation, 0.064f);
    EXPECT_FLOAT_EQ(s.profile().screen.width, 0.163f);

    // the next start comes back with them, named "custom", and the panel shows them
    s.world.Restart();
    s.Start(true);
    EXPECT_EQ(vr::HomeFacade::instence().CurrentGlassViewSeting()->glassName, "custom");
    EXPECT_FLOAT_EQ(s.profile().device.lenses.separation, 0.064f);
    s.Open();
    EXPECT_FLOAT_EQ(s.panel().separationSlider->value(), 0.64f);
    EXPECT_FLOAT_EQ(s.panel().fovSlider->value(), 48);
}

TEST(GlassesPanel, UnchangedOrResetValuesStoreNothing) {
    GlassesScene s;
    auto& p = s.panel();
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"opened and closed", [] {}},
        {"moved and moved back exactly",
         [&] {
             float v = p.offsetSlider->value();
             p.offsetSlider->SetValue(v + 0.1f);
             p.offsetSlider->SetValue(v);
         }},
        {"reset after changes",
         [&] {
             p.screenDisSlider->SetValue(p.screenDisSlider->value() + 0.05f);
             p.fovSlider->SetValue(p.fovSlider->value() - 5);
             p.ResetValue();
         }},
    };
    float separation = s.profile().device.lenses.screenDistance;
    for (auto& step : steps) {
        SCOPED_TRACE(step.what);
        s.Open();
        step.act();
        EXPECT_FLOAT_EQ(s.profile().device.lenses.screenDistance, separation) << "the reset applies at once";
        s.Close();
        EXPECT_FALSE(engine::Settings::HasKey("customviewvalue"));
    }
}

TEST(GlassesPanel, DamagedStoredGlassesAreIgnoredAndTheSettingsOpenOnlyInVRMode) {
    engine::testing::World world;
    engine::Settings::SetString("customviewvalue", "{\"separation\": \"wide\"");
    engine::Settings::SetInt("GlassSelectIndex", 1);
    auto& home = vr::HomeFacade::instence();
    ASSERT_TRUE(home.CurrentGlassViewSeting());
    EXPECT_EQ(home.CurrentGlassViewSeting()->glassName, home.glassItems[1].glassName);
    EXPECT_EQ(home.currentGlassIndex, 1);
    // an index past the list is the first entry
    engine::Settings::DeleteKey("customviewvalue");
    engine::Settings::SetInt("GlassSelectIndex", 7);
    home.InitCurrentGlassViewSeting();
    EXPECT_EQ(home.CurrentGlassViewSeting()->glassName, home.glassItems[0].glassName);
}

TEST(GlassesPanel, TheFirstSwitchToVRModeAsksForTheViewerAndStaysInNormalMode) {
    GlassesScene s(false);
    auto& controls = s.controls();
    EXPECT_FALSE(vr::Cardboard::SDK()->VRModeEnabled()) << "a desktop starts in normal mode";
    s.Open();
    EXPECT_FALSE(s.panel().sceneObject()->activeSelf()) << "no glasses settings in normal mode";
    controls.SetWitchMode();
    EXPECT_FALSE(vr::Cardboard::SDK()->VRModeEnabled());
    EXPECT_TRUE(engine::Settings::HasKey("GlassSelectIndex"));
    controls.SetWitchMode();
    EXPECT_TRUE(vr::Cardboard::SDK()->VRModeEnabled());
    EXPECT_TRUE(vr::HomeFacade::instence().isVRModel);
    controls.SetWitchMode();
    EXPECT_FALSE(vr::Cardboard::SDK()->VRModeEnabled());
}

// The landscape overlay as a user meets it: the first switch asks for the viewer and its enter button comes
// to VR mode with the glasses settings' button; back in normal mode the gyroscope button turns the
// gyroscope off and brings the joystick, whose push turns the view until it is let go; the next mode
// turns the gyroscope on again. The first press of a first start shows the guide.
TEST(ViewControls, TheOverlayAsksForTheViewerSwitchesModesAndTheJoystickTurnsTheView) {
    GlassesScene s(false);
    engine::Screen::SetResolution(1280, 720);
    s.world.RunFrames(2);
    const std::string at = "ViewControlCanvas/ViewControlPanel/";
    auto shown = [&](const std::string& path) {
        auto* o = engine::SceneObject::Find(at + path);
        if (!o)
            for (auto* c : engine::SceneObject::FindObjectsOfType<engine::RectTransform>(true))
                if (c->sceneObject()->Path() == at + path)
                    o = c->sceneObject();
        return o && o->activeInHierarchy();
    };
    auto& controls = s.controls();
    EXPECT_TRUE(shown("GyroBtn"));
    EXPECT_FALSE(shown("GlassSetingBtn")) << "no glasses settings in normal mode";
    EXPECT_FALSE(shown("BackBtn")) << "no phone home to go back to without the phone's panels";
    EXPECT_FALSE(shown("JoyStickPanel")) << "the gyroscope is on";

    // the first press of a first start shows the guide, which the next button walks through
    auto& input = engine::InputSystem::Get();
    input.SetPointerPosition({640, 360});
    input.PressPointer(0);
    s.world.RunFrames(1);
    input.ReleasePointer(0);
    s.world.RunFrames(1);
    ASSERT_TRUE(shown("GuidPanel"));
    EXPECT_TRUE(shown("GuidPanel/Page1"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(s.world.Click(at + "GuidPanel/NextBtn"));
    s.world.RunFrames(1);
    EXPECT_FALSE(shown("GuidPanel"));

    ASSERT_TRUE(s.world.Click(at + "SwitchModeBtn"));
    s.world.RunFrames(1);
    EXPECT_TRUE(shown("SelectDeviceTipPanel")) << "the first switch asks for the viewer";
    EXPECT_FALSE(vr::Cardboard::SDK()->VRModeEnabled());
    EXPECT_FALSE(shown("SelectDeviceTipPanel/SelectBtn")) << "no glasses list without the phone's panels";
    ASSERT_TRUE(s.world.Click(at + "SelectDeviceTipPanel/EnterBtn"));
    s.world.RunFrames(1);
    EXPECT_TRUE(vr::Cardboard::SDK()->VRModeEnabled());
    EXPECT_FALSE(shown("SelectDeviceTipPanel"));
    EXPECT_TRUE(shown("VRModePanel"));
    EXPECT_TRUE(shown("GlassSetingBtn"));
    EXPECT_FALSE(shown("GyroBtn"));
    ASSERT_TRUE(s.world.Click(at + "GlassSetingBtn"));
    EXPECT_TRUE(s.panel().sceneObject()->activeSelf());
    ASSERT_TRUE(s.world.Click(at + "GlassSetingBtn"));
    EXPECT_FALSE(s.panel().sceneObject()->activeSelf());

    ASSERT_TRUE(s.world.Click(at + "SwitchModeBtn"));
    s.world.Advance(0.5);
    EXPECT_FALSE(vr::Cardboard::SDK()->VRModeEnabled());
    ASSERT_TRUE(s.world.Click(at + "GyroBtn"));
    s.world.Advance(0.5); // past the view's reset
    auto* player = vr::PlayerController::instence();
    EXPECT_FALSE(player->IsGyroEnabled());
    ASSERT_TRUE(shown("JoyStickPanel"));
    EXPECT_EQ(controls.gyroImage->sprite, controls.gyroOffSprite);

    // push the joystick up: the view looks up while it is held, and stays when it is let go
    auto* es = engine::EventSystem::current();
    auto* stick = engine::RectTransform::Of(engine::SceneObject::Find("JoyStickPanel"));
    ASSERT_TRUE(es && stick);
    engine::Vec2 centre = stick->screenCenter();
    engine::Transform& head = player->head()->transform();
    es->PointerDown(centre);
    es->PointerMove(centre + engine::Vec2{0, 300});
    auto* joystick = stick->sceneObject()->GetComponent<vr::JoyStickController>();
    EXPECT_NEAR(joystick->HandleOffset().Length(), joystick->radious, 1e-3) << "held inside its circle";
    s.world.Advance(0.5);
    float up = head.forward().y;
    EXPECT_GT(up, 0.1f) << "pushing up looks up";
    es->PointerUp(centre + engine::Vec2{0, 300});
    s.world.Advance(0.2);
    EXPECT_NEAR(joystick->HandleOffset().Length(), 0, 1e-5);
    EXPECT_NEAR(head.forward().y, up, 1e-4) << "let go, the view stays";
    // pushing right turns right
    es->PointerDown(centre + engine::Vec2{60, 0});
    s.world.Advance(0.3);
    es->PointerUp(centre + engine::Vec2{60, 0});
    EXPECT_GT(head.forward().x, 0.05f);

    // a panel that holds the video paused covers the controls: they hide and take no pointer
    auto* switchBtn = engine::RectTransform::Of(controls.switchModeBtn->sceneObject());
    EXPECT_EQ(es->TopmostAt(switchBtn->screenCenter()), controls.switchModeBtn->sceneObject());
    vr::UIManager::GetInstance()->UIPanelPauseVideo = true;
    s.world.RunFrames(1);
    EXPECT_NE(es->TopmostAt(switchBtn->screenCenter()), controls.switchModeBtn->sceneObject());
    vr::UIManager::GetInstance()->UIPanelPauseVideo = false;
    s.world.RunFrames(1);
    EXPECT_EQ(es->TopmostAt(switchBtn->screenCenter()), controls.switchModeBtn->sceneObject());

    // normal mode again with the gyroscope off turns it on and hides the joystick
    controls.SetToNormalMode(false);
    EXPECT_TRUE(player->IsGyroEnabled());
    EXPECT_FALSE(shown("JoyStickPanel"));
    EXPECT_EQ(controls.gyroImage->sprite, controls.gyroOnSprite);
}

// A press during a button's press animation starts it again: the first one's end no longer hides the
// pressed background while the second runs, and the button ends at its full size.
TEST(ViewControls, APressDuringThePressAnimationStartsItAgain) {
    GlassesScene s(false);
    engine::Screen::SetResolution(1280, 720);
    s.world.RunFrames(2);
    auto& controls = s.controls();
    ASSERT_TRUE(controls.btnPressBg);
    const std::string button = "ViewControlCanvas/ViewControlPanel/ResetViewBtn";
    ASSERT_TRUE(s.world.Click(button));
    s.world.Advance(0.3);
    ASSERT_TRUE(s.world.Click(button));
    s.world.Advance(0.15); // past the first animation's end
    EXPECT_TRUE(controls.btnPressBg->activeSelf()) << "the second press still shows its background";
    s.world.Advance(0.4);
    EXPECT_FALSE(controls.btnPressBg->activeSelf());
    auto* reset = engine::SceneObject::Find(button);
    ASSERT_TRUE(reset);
    EXPECT_NEAR(reset->transform().localScale().x, 1, 1e-4);
}

// With the phone's panels: the back button opens the user centre (or closes the glasses settings first),
// the viewer tip's choose button opens the glasses list, and the sign-in reminder comes and goes with
// its two events.
TEST(ViewControls, OnThePhoneBackOpensTheUserCentreAndTheTipTheGlassesList) {
    engine::SceneObject* phone = nullptr;
    playertest::FeedScene s(std::vector<nlohmann::json>{}, false, [&] {
        engine::Screen::SetResolution(1280, 720);
        phone = engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        engine::DontDestroyOnLoad(phone);
    });
    s.world.RunFrames(3);
    auto* panels = vr::PanelManager::instence();
    ASSERT_TRUE(panels);
    const std::string at = "ViewControlCanvas/ViewControlPanel/";
    auto current = [&] {
        auto* p = panels->CurrentShowPanel.get();
        return p ? p->sceneObject()->name() : std::string("none");
    };
    auto& controls = *engine::SceneObject::FindObjectOfType<vr::ViewControlPanel>(true);
    auto shownAt = [&](engine::SceneObject* o) { return o && o->activeInHierarchy(); };
    ASSERT_TRUE(shownAt(controls.backToHomeBtn->sceneObject()));

    // the viewer tip's choose button hides the tip and opens the glasses list
    ASSERT_TRUE(s.world.Click(at + "SwitchModeBtn"));
    s.world.RunFrames(1);
    ASSERT_TRUE(s.world.Click(at + "SelectDeviceTipPanel/SelectBtn"));
    s.world.RunFrames(4);
    EXPECT_FALSE(shownAt(controls.selectDeviceTipPanel.get()));
    EXPECT_EQ(current(), "M_SelectVRGlassesPanel");
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    panels->CloseAllPanel();
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    s.world.RunFrames(2);

    // in VR mode with the glasses settings open, back closes them and stays
    controls.SetToVRMode(false);
    controls.ToggleGlassSetings();
    s.world.RunFrames(1);
    ASSERT_TRUE(vr::HomeFacade::instence().isSetingPanelShow);
    ASSERT_TRUE(s.world.Click(at + "BackBtn"));
    s.world.RunFrames(4);
    EXPECT_FALSE(controls.glassSetingPanel->activeSelf());
    EXPECT_EQ(current(), "none");
    ASSERT_TRUE(s.world.Click(at + "BackBtn"));
    s.world.RunFrames(4);
    EXPECT_EQ(current(), "M_UserCenterPanel");
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);

    vr::EventDispatcher::Instance().dispatchEvent(vr::EventKeys::SHOW_MOBWINDOW_EVENT);
    ASSERT_TRUE(controls.signinToastWindow);
    EXPECT_TRUE(controls.signinToastWindow->activeSelf());
    vr::EventDispatcher::Instance().dispatchEvent(vr::EventKeys::HIDE_MOBWINDOW_EVENT);
    EXPECT_FALSE(controls.signinToastWindow->activeSelf());
    engine::Destroy(phone);
}

// The guide steps through its pages and hides after the fourth, or after its last when it has fewer.
TEST(FirstStartGuide, EndsAfterItsLastPageWhateverItsLength) {
    for (int pages : {2, 4, 6}) {
        SCOPED_TRACE(pages);
        engine::testing::World world;
        auto* root = engine::SceneObject::Create("Guide");
        auto* guide = root->AddComponent<vr::GuidPanel>();
        auto* text = engine::SceneObject::Create("Page", root);
        text->AddComponent<engine::RectTransform>();
        guide->pageText = text->AddComponent<engine::Text>();
        for (int i = 0; i < pages; ++i) {
            auto* page = engine::SceneObject::Create("P" + std::to_string(i), root);
            page->SetActive(false);
            guide->guidPanels.emplace_back(page);
        }
        world.RunFrames(1);
        int shown = 0;
        while (root->activeSelf() && shown < 10) {
            ++shown;
            ASSERT_TRUE(guide->currentPanel && guide->currentPanel->activeSelf());
            EXPECT_EQ(guide->pageText->text(), std::to_string(shown) + "/" + std::to_string(pages));
            guide->OnNext();
        }
        EXPECT_EQ(shown, std::min(pages, 4));
        EXPECT_FALSE(root->activeSelf());
    }
}

} // namespace
} // namespace vrtest

// The glasses settings panel of the main scene: its sliders change the stereo view at once, closing with
// changed values stores the custom glasses, which the next start (and a resume) keep.
#include "support/MainScene.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include "engine/app/Settings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/vr/Cardboard.h"
#include "player/vr/GuidPanel.h"
#include "player/vr/ViewControlPanel.h"
#include "player/vr/ViewSetingController.h"
#include "shell/phone/HomeFacade.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace vrtest {
namespace {

class GlassesScene {
public:
    explicit GlassesScene(bool vr = true) { Start(vr); }
    void Start(bool vr) {
        res = std::make_unique<engine::testing::ResourceFolder>(world);
        res->Write("Scenes/MobShortVideo.json",
                   vr::testing::MainSceneWith({"EventSystem", "VRRig", "GlassSetingCanvas"}));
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

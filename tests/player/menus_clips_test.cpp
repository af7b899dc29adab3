// The playback menus against real clips over a fake server and on the drawn picture: a resolution switch
// keeps the position, a level that cannot be played leaves the previous one playing, and every button
// of the bar is drawn where a click on it lands.
#include "support/FeedScene.h"

#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UserActions.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/menus/ZAVResolutionRatioController.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "support/FeedClips.h"
#include "support/Files.h"
#include "support/Pixels.h"
#include "support/RangeReply.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <cmath>

namespace playertest {
namespace {

using platform::testing::RangeReply;
using vr::EventName;
using vr::PanelName;

constexpr const char* kBar = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar";
const std::string kRatio = std::string(kBar) + "/ResolutionMenu";
const std::string kLevels = kRatio + "/RatioSwitchContainer/";

void English() {
    vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
}

engine::SceneObject* Find(const std::string& path) {
    std::string error;
    return engine::UserActions::Find(path, error);
}

// The bar hides when the pointer stays away; a user brings it back before using it.
void ShowBar() {
    auto* menu = vr::ZAVMainMenuPanelController::Loaded();
    if (menu && !menu->sceneObject()->activeInHierarchy())
        menu->Display();
}

void Serve(FeedScene& s, const std::string& name) {
    std::string bytes = engine::testing::ReadBytes(vr::testing::FeedClip(name));
    s.server.On("/media/" + name + ".mp4",
                [bytes](const FakeApiServer::Request& r) { return RangeReply(r, bytes); });
}

// Within one group of pictures (the clips have one key frame a second) of where it was.
TEST(ResolutionSwitchClips, TheNewLevelPlaysOnWhereTheOldOneWasAndABrokenLevelKeepsTheOld) {
    FeedScene s(
        Feed{Work("lr180", 111, "server:/media/lr180.mp4",
                  {{"resHD", "server:/media/missing.mp4"}, {"resFHD", "server:/media/lr180_fhd.mp4"}})},
        true, [] {
            English();
            engine::Screen::SetResolution(320, 180);
        });
    Serve(s, "lr180");
    Serve(s, "lr180_fhd");
    s.server.On("/media/missing.mp4", [](const FakeApiServer::Request&) {
        FakeApiServer::Reply reply;
        reply.status = 404;
        return reply;
    });
    // The feed was asked for before the clips were served: the first open may have failed, so it opens again.
    s.queue().OpenMediaWithItem(s.queue().CurrentItem());
    ASSERT_TRUE(s.world.RunUntil([&] { return s.Count(EventName::VESK_MEDIA_FIRST_FRAME) >= 1; }, 20));
    ASSERT_TRUE(s.world.RunUntil([&] { return s.player().GetCurrentTime() > 1.6; }, 10));
    double before = s.player().GetCurrentTime();
    ShowBar();
    ASSERT_EQ(engine::UserActions::Click(kRatio), "");
    s.world.RunFrames(2);
    ASSERT_EQ(engine::UserActions::Click(kLevels + "HeighBtn"), "");
    ASSERT_TRUE(s.world.RunUntil([&] { return s.Count(EventName::SWITCH_RATIO_SUCCESS) >= 1; }, 20));
    EXPECT_FALSE(s.server.RequestsTo("/media/lr180_fhd.mp4").empty());
    ASSERT_TRUE(s.world.RunUntil([&] { return s.player().GetCurrentTime() > 0.05; }, 5));
    double after = s.player().GetCurrentTime();
    EXPECT_GE(after, before - 0.05);
    EXPECT_LE(after, before + 1.0 + 0.3) << "more than a group of pictures away";
    EXPECT_TRUE(s.world.RunUntil([&] { return s.player().GetCurrentTime() > after + 0.2; }, 5))
        << "the new level does not play on";
    EXPECT_EQ(engine::Settings::GetInt("RATIO"), 3);

    // A level whose address fails: the previous one plays on, at the same position, and a tip says so.
    s.world.RunUntil([&] { return s.player().GetCurrentTime() > 1.2 && s.player().GetCurrentTime() < 3; },
                     10);
    before = s.player().GetCurrentTime();
    ShowBar();
    ASSERT_EQ(engine::UserActions::Click(kRatio), "");
    s.world.RunFrames(2);
    ASSERT_EQ(engine::UserActions::Click(kLevels + "StandardBtn"), "");
    ASSERT_TRUE(s.world.RunUntil([&] { return s.Count(EventName::SWITCH_RATIO_SUCCESS) >= 2; }, 20));
    auto* tip =
        dynamic_cast<vr::ZAVCommonTipView*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_COMMON_TIP_VIEW));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->Content(), "HD could not be played; staying at Full HD");
    EXPECT_EQ(s.queue().CurrentItem()->mediaPath.path, s.server.Url("/media/lr180_fhd.mp4"));
    EXPECT_EQ(engine::Settings::GetInt("RATIO"), 3);
    auto* load = s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOADING_TIP_POP);
    EXPECT_FALSE(load && load->sceneObject()->activeInHierarchy());
    auto* error = s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOAD_VIEW);
    EXPECT_FALSE(error && error->sceneObject()->activeInHierarchy()) << "no error view for a level kept";
    ASSERT_TRUE(s.world.RunUntil([&] { return s.player().GetCurrentTime() > 0.05; }, 5));
    EXPECT_NEAR(s.player().GetCurrentTime(), before, 1.3);
}

TEST(MenuBarPicture, EveryButtonIsDrawnWhereAClickOnItLands) {
    FeedScene s(Feed{Work("w", 111, "http://m/a.mp4", {{"resHD", "http://m/hd.mp4"}})}, false, [] {
        English();
        engine::Screen::SetResolution(1280, 720);
    });
    std::string why;
    auto renderer = engine::Renderer::Create({}, &why);
    if (!renderer) {
        if (engine::testing::HasMesa() || std::getenv("CI"))
            FAIL() << "the headless renderer does not start: " << why;
        GTEST_SKIP() << "no Mesa driver on this machine: " << why;
    }
    s.ShowFirstFrame();
    s.world.RunFrames(2);
    auto shot = renderer->Capture();
    ASSERT_TRUE(shot);
    auto at = [&](float x, float y) {
        return shot->GetPixel(static_cast<int>(x), shot->height() - 1 - static_cast<int>(y));
    };
    auto brightness = [](engine::Color c) { return c.r + c.g + c.b; };
    auto* events = engine::EventSystem::current();
    const char* buttons[] = {"LastWorkObj",
                             "PlayerObj",
                             "NextWorkObj",
                             "interactiveMenu/BarrageObj",
                             "interactiveMenu/ShareObj",
                             "interactiveMenu/PersonObj",
                             "interactiveMenu/SearchObj",
                             "interactiveMenu/SettingObj",
                             "ResolutionMenu",
                             "MainSliderPanel/MainSlider"};
    for (const char* name : buttons) {
        SCOPED_TRACE(name);
        engine::SceneObject* button = Find(std::string(kBar) + "/" + name);
        ASSERT_TRUE(button);
        engine::Rect r = engine::RectTransform::Of(button)->screenRect();
        // The click lands on the button (or a child of it) at its centre and just inside its edges.
        for (engine::Vec2 p :
             {r.center(), engine::Vec2{r.x + 3, r.center().y}, engine::Vec2{r.xMax() - 3, r.center().y}}) {
            engine::SceneObject* top = events->TopmostAt(p);
            ASSERT_TRUE(top);
            bool inside = false;
            for (auto* o = top; o; o = o->parent())
                inside |= o == button;
            EXPECT_TRUE(inside) << "a click at (" << p.x << ", " << p.y << ") lands on " << top->Path();
        }
        // The picture there shows the button: lighter inside its left and right edges than just outside.
        // (The slider's handle stands over its left end at 0.)
        bool slider = std::string(name).ends_with("MainSlider");
        for (auto [inX, outX] : {std::pair{r.x + 3, r.x - 3}, std::pair{r.xMax() - 3, r.xMax() + 3}}) {
            if (slider && inX < r.center().x)
                continue;
            float y = r.center().y;
            EXPECT_GT(brightness(at(inX, y)), brightness(at(outX, y)) + 0.05f)
                << "inside " << at(inX, y) << " outside " << at(outX, y) << " at y " << y;
        }
    }
}

} // namespace
} // namespace playertest

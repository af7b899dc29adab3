// The playback menus in the whole main scene against a fake server: the bar's states per kind of work,
// the resolution menu's choices and their stored level, the time panel and its seeks, the watch settings
// and their stored switches through a restart, the masking layer and the arrows.
#include "support/FeedScene.h"

#include "engine/app/Settings.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UserActions.h"
#include "player/menus/UISwitchButtonController.h"
#include "player/menus/WatchSettingsController.h"
#include "player/menus/ZAVLayerMask.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/menus/ZAVMainSliderPanelController.h"
#include "player/menus/ZAVResolutionRatioController.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVLoadingTipPop.h"

namespace playertest {
namespace {

using vr::EventName;
using vr::PanelName;
using Level = vr::ResolutionRatioEnum;

constexpr const char* kBar = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar";
// Within one source file these strings are built from top to bottom, so kBar must stand before
// kRatio and kRatio before kLevels. kLevels and kSettings end in a slash and take a bare object
// name; kRatio and kSlider name an object themselves and can be clicked or searched as they are.
const std::string kRatio = std::string(kBar) + "/ResolutionMenu";
const std::string kLevels = kRatio + "/RatioSwitchContainer/";
const std::string kSlider = std::string(kBar) + "/MainSliderPanel/MainSlider";
constexpr const char* kSettings = "_TagCanvas/PopUp/WathcSettingsPanel/Panel/";

// Handed to FeedScene as its setup step by the tests that compare visible text, since strings such
// as "Auto" or "Switch Ratio Error" hold for one language only.
void English() {
    vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
}

// Null stands for two cases, no object at the path and an object without that component, and the
// error text is dropped. Callers that use the result without a check count on the panel being open
// already.
template <typename T> T* Find(const std::string& path) {
    std::string error;
    engine::SceneObject* o = engine::UserActions::Find(path, error);
    return o ? o->GetComponent<T>() : nullptr;
}
// Counts an object as shown when the lookup returns it. The tests lean on a hidden object not
// being found: LevelButtons() and the close button checks have no other sign of it.
bool Shown(const std::string& path) {
    std::string error;
    return engine::UserActions::Find(path, error) != nullptr;
}
// An empty string from UserActions::Click means the click went through, and anything else fails
// the test with that text. The two frames let the effects of the click settle before the caller
// looks at them.
void Click(FeedScene& s, const std::string& path) {
    EXPECT_EQ(engine::UserActions::Click(path), "");
    s.world.RunFrames(2);
}
bool FormShown(FeedScene& s, const char* name) {
    auto* form = s.ui().GetBaseUIFormWithName(name);
    return form && form->sceneObject()->activeInHierarchy();
}
// Empty covers a tip that was not loaded, a form of another type and a tip that is hidden, so a
// caller can read it simply as "no tip on screen".
std::string TipText(FeedScene& s) {
    auto* tip =
        dynamic_cast<vr::ZAVCommonTipView*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_COMMON_TIP_VIEW));
    return tip && tip->sceneObject()->activeInHierarchy() ? tip->Content() : std::string();
}
std::string LoadingTipText(FeedScene& s) {
    auto* tip =
        dynamic_cast<vr::ZAVLoadingTipPop*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_LOADING_TIP_POP));
    return tip && tip->sceneObject()->activeInHierarchy() && tip->label ? tip->label->text() : std::string();
}
// Dereferences the lookup at once, so the main menu panel must be on screen; with the bar hidden
// there would be nothing to point to.
vr::ZAVResolutionRatioController& Ratio() {
    return *Find<vr::ZAVResolutionRatioController>(kRatio);
}
std::string MenuText() {
    return Ratio().CurrentRatioText->text();
}
// The level buttons shown, in order.
std::vector<std::string> LevelButtons() {
    std::vector<std::string> shown;
    // The order comes from this list and not from the scene, so the result can be compared with an
    // expected vector directly. A new level needs its button name here, or no test will see it.
    for (const char* b : {"AutoBtn", "StandardBtn", "HeighBtn", "SuperBtn", "SuperHeigh", "SuperSuperHeigh"})
        if (Shown(kLevels + b))
            shown.push_back(b);
    return shown;
}

TEST(PlaybackMenuStates, EachKindOfWorkShowsItsLevelsAndItsSlider) {
    // `seekable` stands for two expectations: whether the slider takes input, and whether the
    // panel shows times or dashes.
    struct Case {
        const char* kind;
        json entry;
        std::vector<std::string> levels;
        bool seekable;
    };
    // The play address itself gives the automatic level, so the first file has AutoBtn beside its
    // 4K button. The last case empties both the address and "auto", which leaves no button at all,
    // yet its slider stays usable: only the live room locks it.
    const Case cases[] = {
        {"file",
         Work("w", 111, "http://m/a.mp4", {{"res4K", "http://m/4k.mp4"}}),
         {"AutoBtn", "SuperHeigh"},
         true},
        {"file at every level",
         Work("w", 130, "http://m/a.mp4",
              {{"resHD", "h"}, {"resFHD", "f"}, {"res2K", "2"}, {"res4K", "4"}, {"res8K", "8"}}),
         {"AutoBtn", "StandardBtn", "HeighBtn", "SuperBtn", "SuperHeigh", "SuperSuperHeigh"},
         true},
        {"live room", LiveRoom("L1", 121, "http://m/live.flv"), {"AutoBtn"}, false},
        {"no levels", Work("w", 111, "", {{"auto", ""}}), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FeedScene s(Feed{c.entry}, false, English);
        // A work with no address may have opened no video, and then there is no picture whose
        // first frame could be shown.
        if (s.world.video().last())
            s.ShowFirstFrame(75.4);
        ASSERT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
        EXPECT_EQ(LevelButtons(), c.levels);
        EXPECT_EQ(MenuText(), "Auto");
        auto* slider = Find<vr::ZAVMainCustomVideoSlider>(kSlider);
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->interactable(), c.seekable);
        auto* panel = Find<vr::ZAVMainSliderPanelController>(std::string(kBar) + "/MainSliderPanel");
        // The player's time report is raised by hand: start 0, end 75.4, current 12.9. The text
        // cuts the fractions, giving 00:12 and 01:15, and the slider stands at 12.9 / 75.4, about
        // 0.171. The same report to a live room must leave the dashes alone.
        s.player().TimelineRangeHandler.Invoke({0, 75.4, 12.9});
        if (c.seekable) {
            EXPECT_EQ(panel->PlayerTimeText->text(), "00:12 / 01:15");
            EXPECT_NEAR(slider->value(), 12.9 / 75.4, 1e-3);
        } else {
            EXPECT_EQ(panel->PlayerTimeText->text(), "--:-- / --:--");
        }
    }
}

TEST(PlaybackMenuStates, TheAlbumRefusesASwitchAndTheTipStaysForTheNextChoice) {
    FeedScene s(Feed{Work("w", 111, "http://m/a.mp4", {{"resHD", "http://m/hd.mp4"}})}, false, English);
    s.ShowFirstFrame();
    // The list type is changed after the work has started, so the opening itself is ordinary and
    // only the switch meets the album.
    s.lists().currentPlayType = vr::PlayingListType::ualbum;
    Ratio().OnClickRatioBtnWithType(Level::STANDARD);
    s.world.RunFrames(1);
    EXPECT_EQ(TipText(s), "Switch Ratio Error");
    // The refused switch still counts as running, so isSwitching() alone does not tell that a
    // stream is being reopened; the number of opens below does.
    EXPECT_TRUE(Ratio().isSwitching());
    EXPECT_EQ(s.playback().opens, 1) << "nothing reopened";
}

TEST(MenuBar, TheCloseButtonFollowsTheListAndAGuestIsAskedToLogInFromTheTwentiethWork) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), Work("w1", 111, "http://m/1.mp4"),
                     Work("w2", 111, "http://m/2.mp4")},
                false, English);
    s.ShowFirstFrame();
    auto* bar = vr::ZAVMainMenuPanelController::Loaded();
    ASSERT_TRUE(bar);
    using T = vr::PlayingListType;
    // The button is looked at after Display(), which has to be called again for each list type
    // because setting the type by hand announces nothing to the bar.
    for (auto [type, close] : {std::pair{T::recomend, false},
                               {T::ualbum, false},
                               {T::userwork, true},
                               {T::editor, false},
                               {T::search, true}}) {
        s.lists().currentPlayType = type;
        bar->Display();
        EXPECT_EQ(Shown(std::string(kBar) + "/CloseObj"), close) << static_cast<int>(type);
    }
    s.lists().currentPlayType = T::recomend;
    bar->Display();
    auto logins = [&] { return s.world.plugin().CallsTo("GetLoginToken").size(); };
    // Calls are compared with this starting count and not with zero, so a token request made while
    // the scene started does not matter.
    size_t asked = logins();
    // Set by hand to save nineteen switches. The next click finds 19, moves on and makes it 20;
    // the click after that finds 20 and asks for a login. The feed has three works, so staying at
    // index 1 is the login's doing and not the end of the list.
    bar->playVideoNum = 19;
    Click(s, std::string(kBar) + "/NextWorkObj");
    EXPECT_EQ(s.queue().PlaylistIndex(), 1);
    EXPECT_EQ(logins(), asked);
    EXPECT_EQ(bar->playVideoNum, 20) << "the switch counts";
    Click(s, std::string(kBar) + "/NextWorkObj");
    EXPECT_EQ(s.queue().PlaylistIndex(), 1) << "a guest's twentieth work waits for a login";
    EXPECT_EQ(logins(), asked + 1);
    // The previous button never asks.
    Click(s, std::string(kBar) + "/LastWorkObj");
    EXPECT_EQ(s.queue().PlaylistIndex(), 0);
    EXPECT_EQ(logins(), asked + 1);
}

TEST(MenuBar, ThePointerOnTheBarHoldsTheShellsHideCountdown) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")}, false, English);
    s.ShowFirstFrame();
    int stops = 0, starts = 0;
    auto& bus = vr::EventDispatcher::Instance();
    bus.addEventListener(EventName::ZAV_MAIN_MENU_TIMER_STOP, [&](const std::any&) { ++stops; });
    bus.addEventListener(EventName::ZAV_MAIN_MENU_TIMER_START, [&](const std::any&) { ++starts; });
    auto* play =
        engine::RectTransform::Of(Find<engine::Button>(std::string(kBar) + "/PlayerObj")->sceneObject());
    // The pointer only moves onto the play button, without a press, so the stop message comes from
    // hovering alone.
    engine::EventSystem::current()->PointerMove(play->screenCenter());
    s.world.RunFrames(1);
    EXPECT_EQ(stops, 1);
    // Eight seconds is longer than the 5.5 that hide the bar further down, so a countdown still
    // running would have hidden it by now.
    s.world.Advance(8);
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL)) << "held while the pointer rests on it";
    engine::EventSystem::current()->PointerMove({5, 715});
    s.world.RunFrames(1);
    EXPECT_EQ(starts, 1);
    s.world.Advance(5.5);
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
    EXPECT_FALSE(Shown("_TagCanvas/Fixed/ZAVClickPlayVideoSwitch")) << "the arrows go with the bar";
}

TEST(ResolutionMenu, AChoiceIsStoredForWorksAndLiveRoomsAndReopensTheWork) {
    FeedScene s(
        Feed{Work("w", 111, "http://m/a.mp4", {{"res2K", "http://m/2k.mp4"}, {"resHD", "http://m/hd.mp4"}})},
        false, English);
    s.ShowFirstFrame();
    // The first click on the menu unfolds the column of levels. Choosing a level folds it again,
    // which is why each later choice starts with this click.
    Click(s, kRatio);
    EXPECT_TRUE(Ratio().isDisplaySwitchRatio());
    EXPECT_TRUE(Shown(kRatio + "/OtherAear"));
    // The level that is current only folds the column.
    Click(s, kLevels + "AutoBtn");
    EXPECT_FALSE(Ratio().isDisplaySwitchRatio());
    EXPECT_EQ(s.playback().opens, 1);

    Click(s, kRatio);
    Click(s, kLevels + "SuperBtn");
    EXPECT_EQ(s.playback().location, "http://m/2k.mp4");
    // One choice writes both keys with the same number, so works and live rooms share the level.
    // The stored 4 stands for 2K here, as 6 does for 8K in the test below.
    EXPECT_EQ(engine::Settings::GetInt("RATIO"), 4);
    EXPECT_EQ(engine::Settings::GetInt("Live_RATIO"), 4);
    EXPECT_EQ(MenuText(), "2K");
    EXPECT_EQ(LoadingTipText(s), "Switching to 2K, please wait…");
    // A second choice before the first one's frame: one tip, its text follows the second choice.
    Click(s, kRatio);
    Click(s, kLevels + "StandardBtn");
    EXPECT_EQ(LoadingTipText(s), "Switching to HD, please wait…");
    // Two choices were made but a single first frame arrives, so success is announced once, for
    // the stream that really shows.
    s.ShowFirstFrame();
    EXPECT_EQ(s.Count(EventName::SWITCH_RATIO_SUCCESS), 1);
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_LOADING_TIP_POP))
        << "the tip closes at the new stream's first frame";
    EXPECT_FALSE(Ratio().isSwitching());
}

// The user's level is theirs: a work that lacks it plays its automatic address, and the next work that
// has it plays it again.
TEST(ResolutionMenu, AWorkWithoutTheChosenLevelPlaysAutoButKeepsTheChoice) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"),
                     Work("w1", 111, "http://m/1.mp4", {{"res8K", "http://m/1-8k.mp4"}})},
                false, English);
    s.ShowFirstFrame();
    // Calls the handler directly, because the menu offers buttons only for levels the work has and
    // this one has no 8K address to click.
    Ratio().OnClickRatioBtnWithType(Level::SUPER_SUPER_HEIGHT);
    s.world.RunFrames(1);
    EXPECT_EQ(s.playback().location, "http://m/0.mp4");
    EXPECT_EQ(MenuText(), "Auto");
    // The menu says "Auto" while the stored level is 6: the text tells what plays, the setting
    // what the user wants. Storing the fallback instead would make the next work start on its
    // automatic address too.
    EXPECT_EQ(engine::Settings::GetInt("RATIO"), 6);
    s.ShowFirstFrame();
    s.player().Next();
    s.world.RunFrames(2);
    EXPECT_EQ(s.playback().location, "http://m/1-8k.mp4");
}

TEST(SeekSlider, TimeTextsFollowTheHoursAndTheSliderSeeksWithinTheVideo) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded: 12.9 gives 00:12, and 75.4 is one minute and 15 seconds.
    // Hours appear from 3600 on and without a leading zero, and a negative time shows as 00:00.
    for (const Case& c : {Case{12.9, "00:12"}, Case{75.4, "01:15"}, Case{5, "00:05"}, Case{3600, "1:00:00"},
                          Case{7200, "2:00:00"}, Case{-3, "00:00"}})
        EXPECT_EQ(vr::ZAVMainSliderPanelController::TimeString(c.seconds), c.text) << c.seconds;

    FeedScene s(Feed{Work("w", 111, "http://m/a.mp4")}, false, English);
    s.ShowFirstFrame(120);
    auto* slider = Find<vr::ZAVMainCustomVideoSlider>(kSlider);
    ASSERT_TRUE(slider);
    // A press at three quarters of the bar seeks there and plays.
    auto* rt = engine::RectTransform::Of(slider->sceneObject());
    // The point is taken from the slider's rectangle on screen, so it holds for any layout. Three
    // quarters of a 120 second video is 90; the half second of tolerance covers pixel rounding.
    engine::Rect r = rt->screenRect();
    engine::EventSystem::current()->Click({r.x + 0.75f * r.width, r.y + r.height / 2});
    s.world.RunFrames(1);
    // Must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(s.playback().seeks.empty());
    EXPECT_NEAR(s.playback().seeks.back(), 90, 0.5);
    EXPECT_TRUE(s.player().IsPlaying());
    // While held, the player's time moves neither the text nor the slider.
    auto* panel = Find<vr::ZAVMainSliderPanelController>(std::string(kBar) + "/MainSliderPanel");
    // The press itself may move the slider, so the text and value to compare with are read after
    // it. The report that follows, 30 of 120, would show 00:30 and 0.25 if it came through.
    engine::EventSystem::current()->PointerDown(rt->screenCenter());
    std::string before = panel->PlayerTimeText->text();
    float held = slider->value();
    s.player().TimelineRangeHandler.Invoke({0, 120, 30});
    EXPECT_EQ(panel->PlayerTimeText->text(), before);
    EXPECT_EQ(slider->value(), held);
    engine::EventSystem::current()->PointerUp(rt->screenCenter());
    // Seeks past either end land on it.
    s.player().SeekRelative(500, true);
    s.player().SeekRelative(-4, true);
    // The list needs two entries before the last but one is read. The step of -4 ends at 0 and not
    // at 116, so it is not counted from the 120 of the seek before it.
    ASSERT_GE(s.playback().seeks.size(), 2u);
    EXPECT_DOUBLE_EQ(s.playback().seeks[s.playback().seeks.size() - 2], 120);
    EXPECT_DOUBLE_EQ(s.playback().seeks.back(), 0);
}

TEST(SeekSlider, ALiveStreamTakesNoSeek) {
    FeedScene s(Feed{LiveRoom("L1", 121, "http://m/live.flv")}, false, English);
    s.ShowFirstFrame();
    // Compares with the count so far, then tries both ways in: a drag on the bar and a relative
    // seek on the player itself.
    size_t seeks = s.playback().seeks.size();
    engine::UserActions::Drag(kSlider, {0.1f, 0.5f}, {0.9f, 0.5f});
    s.world.RunFrames(2);
    s.player().SeekRelative(3, true);
    EXPECT_EQ(s.playback().seeks.size(), seeks);
}

TEST(WatchSettings, SwitchesAreStoredTellTheAppAndAreReadAgainAfterARestart) {
    // HeadMoveSwitch gets a text where the panel reads a number, to show that a value of the wrong
    // type falls back to the switch's default.
    FeedScene s(Feed{Work("w", 111, "http://m/a.mp4")}, false, [] {
        English();
        engine::Settings::SetString("HeadMoveSwitch", "yes");
    });
    s.ShowFirstFrame();
    std::vector<bool> barrage;
    vr::WatchSettingsController::OnBarrageSwitchCallBack().Add(
        engine::Delegate<void(bool)>([&](bool on) { barrage.push_back(on); }));
    s.ui().ShowUIForms(PanelName::ZAV_WATCH_SETTING_PANEL);
    s.world.RunFrames(2);
    // Nothing stored: every switch shows on; a value of another type counts as nothing, said once.
    for (const char* key :
         {"NotLook360Switch", "DanMuSwitch", "3DSwitch", "HeadMoveSwitch", "ScreenLockedSwitch"})
        EXPECT_TRUE(Find<vr::UISwitchButtonController>(std::string(kSettings) + key)->isChecked) << key;
    EXPECT_EQ(s.world.log().Matching("\"HeadMoveSwitch\" is stored as something other").size(), 1u);
    // HeadMoveSwitch is left out on purpose: it stays untouched and must come back on after the
    // restart, while the four clicked here come back off.
    for (const char* key : {"NotLook360Switch", "DanMuSwitch", "3DSwitch", "ScreenLockedSwitch"})
        Click(s, std::string(kSettings) + key);
    // Exactly one entry also proves that opening the panel reported nothing and that the other
    // switches do not use this callback.
    EXPECT_EQ(barrage, std::vector<bool>{false});
    EXPECT_FALSE(vr::ZAVMainMenuPanelController::Loaded()->isSendBarrage());
    // The default of 9 tells a stored 0 from a key that was not written; a default of 0 would pass
    // in both cases.
    for (const char* key : {"NotLook360Switch", "DanMuSwitch", "3DSwitch", "ScreenLockedSwitch"})
        EXPECT_EQ(engine::Settings::GetInt(key, 9), 0) << key;
    Click(s, std::string(kSettings) + "CloseBtn");
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_WATCH_SETTING_PANEL));

    // The next start reads the file again, into a scene and forms made anew.
    std::string file = engine::Settings::file();
    engine::Settings::Close();
    engine::Settings::Open(file);
    engine::SceneManager::LoadScene("MobShortVideo");
    s.world.RunFrames(3);
    s.ui().ShowUIForms(PanelName::ZAV_WATCH_SETTING_PANEL);
    s.world.RunFrames(2);
    for (auto [key, on] : {std::pair{"NotLook360Switch", false},
                           {"DanMuSwitch", false},
                           {"3DSwitch", false},
                           {"HeadMoveSwitch", true},
                           {"ScreenLockedSwitch", false}})
        EXPECT_EQ(Find<vr::UISwitchButtonController>(std::string(kSettings) + key)->isChecked, on) << key;
    // The switch and the filter run opposite ways: NotLook360Switch stored as 0 goes with the
    // filter being set.
    EXPECT_TRUE(s.queue().isFilter360TypeVieo()) << "the feed now skips 360 works";
}

TEST(MaskingLayer, ItHolds3DOffWhileShownOnlyWhileThe3DSwitchIsOn) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        FeedScene s(Feed{Work("w", 111, "http://m/a.mp4")}, false,
                    [stored] { engine::Settings::SetInt("3DSwitch", stored); });
        s.ShowFirstFrame();
        auto* layer = engine::SceneObject::Create("LayerMask");
        // Hidden before the component is added, so that the first showing happens inside the loop,
        // after the 3D state has been chosen.
        layer->SetActive(false);
        layer->AddComponent<vr::ZAVLayerMask>();
        for (bool before : {true, false}) {
            before ? s.player().Open3DEffect() : s.player().Close3DEffect();
            layer->SetActive(true);
            // With 1 stored, showing the layer turns 3D off and hiding it turns 3D on, even when
            // it was off before. With 0 stored the layer leaves the state alone, so both checks
            // give `before`.
            EXPECT_EQ(s.player().isHave3D(), stored ? false : before);
            layer->SetActive(false);
            EXPECT_EQ(s.player().isHave3D(), stored ? true : before);
        }
    }
}

TEST(WatchSettings, TheVolumeSliderSetsTheMusicStreamAndTheArrowsChangeNothing) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), Work("w1", 111, "http://m/1.mp4")}, false, English);
    s.ShowFirstFrame();
    s.ui().ShowUIForms(PanelName::ZAV_WATCH_SETTING_PANEL);
    s.world.RunFrames(2);
    auto* form = dynamic_cast<vr::WatchSettingsController*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_WATCH_SETTING_PANEL));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->volumeSamplesPlayed(), 0) << "showing the volume plays no sample";
    form->volumeSlider->SetValue(0.5f);
    int max = s.world.androidSystem().GetStreamMaxVolume(platform::AndroidSystem::STREAM_MUSIC);
    // Whole-number division rounds down, so a maximum of 15 would expect 7.
    EXPECT_EQ(s.world.androidSystem().GetStreamVolume(platform::AndroidSystem::STREAM_MUSIC), max / 2);
    EXPECT_EQ(form->volumeSamplesPlayed(), 1);
    Click(s, std::string(kSettings) + "CloseBtn");

    // There is a second work to move to, so an unchanged index means the arrows did nothing and
    // not that the list had ended.
    int index = s.queue().PlaylistIndex();
    for (const char* arrow : {"topArrow", "downArrow"})
        Click(s, std::string("_TagCanvas/Fixed/ZAVClickPlayVideoSwitch/") + arrow);
    EXPECT_EQ(s.queue().PlaylistIndex(), index);
    EXPECT_EQ(s.playback().opens, 1);
}

} // namespace
} // namespace playertest

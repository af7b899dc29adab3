/*
 * Drives the pop-up widgets frame by frame in a simulated world and checks their text, size,
 * timing, close actions and effect on the playing video. Most tests build a MainScene, open a
 * pop-up through its own static call or the UI manager, then look the live form up by panel name.
 * Simulated time moves when a test calls RunFrames or Advance, so the checks rest on running
 * totals of those calls. Clicks go through scene paths, so renaming an object in a template breaks
 * the test that names it. The alert and Poptip tests build their objects by hand in a bare World
 * instead.
 */
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/forms/UIMaskMgr.h"
#include "shell/localization/LauguageMgr.h"
#include "support/MainScene.h"
#include "support/ResourceFolder.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/popups/NetWaitPanel.h"
#include "widgets/popups/Poptip.h"
#include "widgets/popups/ZAVAlertPannel.h"
#include "widgets/popups/ZAVCommentAlertPanel.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVCommonToastView.h"
#include "widgets/popups/ZAVLoadVideoErrorView.h"
#include "widgets/popups/ZAVLoadingTipPop.h"
#include "widgets/popups/ZAVLoadingView.h"
#include "widgets/popups/ZAVToastPanel.h"
#include "widgets/popups/ZAVToastViewPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vr::PanelName;

// Starts a test with the main scene loaded, the menu bar closed and a scripted clip playing. The
// world member is built before the constructor body runs, so it already exists when the scene
// loads.
struct MainScene {
    MainScene() {
        engine::SceneManager::LoadScene("MobShortVideo");
        // One frame runs before the UI manager is used to close the bar.
        world.RunFrames(1);
        // The menu bar the scene opens is not under test: only the pop-ups a test opens count.
        ui().CloseUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        // The clip starts last, so the IsPlaying checks in the tests measure what the pop-up does
        // to a video that is already running.
        player = vr::testing::PlayScriptedClip(world);
    }
    vr::UIManager& ui() { return *vr::UIManager::GetInstance(); }
    // Gives null both when no form has this name and when the form is of another type, so callers
    // assert the result before they use it.
    template <typename T> T* Form(const char* path) {
        return dynamic_cast<T*>(ui().GetBaseUIFormWithName(path));
    }
    // False for a missing form as well as for an inactive one. A test that must tell destroyed
    // from hidden asks the UI manager for the form itself.
    bool Shown(const char* path) {
        auto* f = ui().GetBaseUIFormWithName(path);
        return f && f->sceneObject()->activeSelf();
    }
    engine::testing::World world;
    vr::MediaController* player{nullptr};
};

TEST(ZAVToastPanel, FadesForAboutThreeSecondsAndASecondToastOnlyGetsTheRestOfThatTime) {
    MainScene s;
    vr::ZAVToastPanel::Show("first");
    auto* toast = s.Form<vr::ZAVToastPanel>(PanelName::ZAV_TOAST_PANEL);
    ASSERT_TRUE(toast);
    s.world.RunFrames(1);
    EXPECT_TRUE(s.player->IsPlaying()) << "a toast never touches the video";
    // About 1.5 s into the toast's life it is still almost opaque.
    s.world.Advance(1.5);
    EXPECT_GT(toast->canvasGroup->alpha, 0.9f);
    // The second message goes into the form already on screen, so the toast pointer still sees the
    // new text.
    vr::ZAVToastPanel::Show("second");
    EXPECT_EQ(toast->label->text(), "second");
    // The total is now about 2.5 s since the first call and the fade is well under way. Had the
    // second call restarted the time, the toast would be 1.0 s old and still above 0.9.
    s.world.Advance(1.0);
    ASSERT_TRUE(s.Form<vr::ZAVToastPanel>(PanelName::ZAV_TOAST_PANEL));
    EXPECT_LT(toast->canvasGroup->alpha, 0.6f);
    // This brings the total to about 3.2 s, past the three-second life, though the second message
    // has been up for just 1.7 s.
    s.world.Advance(0.7);
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL)) << "closed and destroyed";
    EXPECT_EQ(s.ui().ShowCurrentUIFormsCount(), 0);

    // The earlier toast pointer refers to a destroyed form by now, so the checks below look the
    // form up again.
    vr::ZAVToastPanel::Show("third");
    ASSERT_TRUE(s.Shown(PanelName::ZAV_TOAST_PANEL)) << "a fresh copy";
    EXPECT_EQ(s.Form<vr::ZAVToastPanel>(PanelName::ZAV_TOAST_PANEL)->label->text(), "third");
}

TEST(ZAVCommonTipView, ClosesThreeSecondsAfterItsFirstDisplayRunningOnlyTheNewestCloseAction) {
    MainScene s;
    std::string ran;
    vr::ZAVCommonTipView::OpenTipViewWithText(
        std::string(250, 'a'), [&] { ran += "1"; }, false);
    auto* tip = s.Form<vr::ZAVCommonTipView>(PanelName::ZAV_COMMON_TIP_VIEW);
    ASSERT_TRUE(tip);
    // A line break goes in after each 100 characters: 250 become 100, 100 and 50, with no break
    // after the last piece.
    EXPECT_EQ(tip->Text_->text(),
              std::string(100, 'a') + "\n" + std::string(100, 'a') + "\n" + std::string(50, 'a'));
    s.world.Advance(0.3);
    EXPECT_NEAR(tip->transform().localScale().x, 1.5f, 1e-4) << "popped in to 1.5";
    EXPECT_NEAR(tip->transform().localScale().z, 1.0f, 1e-4);

    // With the 0.3 s above, the tip is 1.5 s old when the second text arrives. The second call
    // swaps the text and the close action but leaves the countdown alone.
    s.world.Advance(1.2);
    vr::ZAVCommonTipView::OpenTipViewWithText(
        "again", [&] { ran += "2"; }, false);
    EXPECT_EQ(tip->Text_->text(), "again");
    // 1.5 + 1.4 = 2.9 s since the first display, just short of the limit. The next 0.2 s takes it
    // to 3.1 s and closes it.
    s.world.Advance(1.4);
    EXPECT_TRUE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    s.world.Advance(0.2);
    EXPECT_FALSE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    // The first action was replaced, not queued; otherwise the string would also hold "1".
    EXPECT_EQ(ran, "2");

    // hidden by other means: the closing routine stops and its action never runs
    vr::ZAVCommonTipView::OpenTipViewWithText(
        "third", [&] { ran += "3"; }, false);
    s.ui().CloseUIForms(PanelName::ZAV_COMMON_TIP_VIEW);
    // Four seconds outlast the three-second countdown, so a closing routine that was still alive
    // would have added "3" by now.
    s.world.Advance(4);
    EXPECT_EQ(ran, "2");
}

TEST(ZAVCommonToastView, CutsItsMessageAndClosesFromItsButton) {
    MainScene s;
    vr::ZAVCommonToastView::ShowToastViewWithText(std::string(40, 'm'));
    auto* view = s.Form<vr::ZAVCommonToastView>(PanelName::ZAV_COMMON_TOAST_VIEW);
    ASSERT_TRUE(view);
    // The limit is 28 characters, with the dots added after them: 40 characters come out as 28
    // plus three dots.
    EXPECT_EQ(view->MessageText->text(), std::string(28, 'm') + "...");
    s.world.RunFrames(1);
    EXPECT_FALSE(s.player->IsPlaying()) << "this toast holds the video";
    s.world.Advance(0.3);
    ASSERT_TRUE(s.world.Click("_TagCanvas/PopUp/ZAVCommonToastView/Background/CloseButton"));
    EXPECT_FALSE(s.Shown(PanelName::ZAV_COMMON_TOAST_VIEW));
}

TEST(ZAVCommonToastPanel, GrowsSixteenForEveryTwentyFourCharactersAndClearsItsBackground) {
    MainScene s;
    // The height is 40 plus 16 for each full 24 characters. The cases sit on both sides of each
    // step: 23 gives 40, 24 gives 56, 47 still gives 56 and 48 gives 72.
    const std::pair<size_t, float> cases[] = {{0, 40}, {23, 40}, {24, 56}, {47, 56}, {48, 72}};
    for (auto [length, height] : cases) {
        // The panel is not closed between cases, so each height must be worked out from the base
        // of 40. Adding to the previous height would give 72 at length 47 instead of 56.
        auto* panel = vr::ZAVCommonToastPanel::Show(std::string(length, 'x'), false);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->ContainerRectTransform->sizeDelta().y, height) << length;
        EXPECT_EQ(panel->ContainerRectTransform->sizeDelta().x, 400) << "the width stays";
    }
    // These characters take three bytes each in UTF-8. A byte count would pass 48 and give a
    // height of 72, so 40 proves that characters are counted.
    auto* panel = vr::ZAVCommonToastPanel::Show("汉字也按字数计算汉字也按字数计算汉字也按字数", false);
    EXPECT_EQ(panel->ContainerRectTransform->sizeDelta().y, 40) << "23 characters, not bytes";
    EXPECT_EQ(panel->BackGroundImage->color, engine::Color::Clear());
    panel->CloseCurrentToast();
    EXPECT_FALSE(s.Shown(PanelName::ZAV_COMMENT_TOAST));
}

TEST(ZAVToastViewPanel, EitherButtonRunsItsActionAndClosesEvenWithoutOne) {
    // One row per button, with and without actions. The last field is the text the clicked action
    // should leave behind, empty when no action was given.
    struct Case {
        const char* button;
        bool withActions;
        const char* ran;
    };
    const Case cases[] = {{"SureButton", true, "sure"},
                          {"CancelButton", true, "cancel"},
                          {"SureButton", false, ""},
                          {"CancelButton", false, ""}};
    for (const Case& c : cases) {
        // A new scene for each row keeps a closed panel or an old action from reaching the next
        // one.
        MainScene s;
        std::string ran;
        // An earlier request is left open on purpose. The next call must replace its action even
        // with null, or the rows without actions would end with "old".
        vr::ZAVToastViewPanel::OpenToastViewWithText(
            "old", [&] { ran = "old"; }, nullptr);
        if (c.withActions)
            vr::ZAVToastViewPanel::OpenToastViewWithText(
                "Delete?", [&] { ran = "sure"; }, [&] { ran = "cancel"; });
        else
            vr::ZAVToastViewPanel::OpenToastViewWithText("Delete?", nullptr, nullptr);
        auto* panel = s.Form<vr::ZAVToastViewPanel>(PanelName::ZAV_TOAST_VIEW);
        EXPECT_EQ(panel->Text_->text(), "Delete?");
        s.world.RunFrames(1);
        ASSERT_TRUE(s.world.Click(std::string("_TagCanvas/PopUp/ZAVToastView/Content/") + c.button));
        EXPECT_EQ(ran, c.ran) << c.button;
        EXPECT_FALSE(s.Shown(PanelName::ZAV_TOAST_VIEW)) << c.button << " " << c.withActions;
    }
}

TEST(ZAVCommentAlertPanel, LongDescriptionsAlignLeftAndTheGivenSizeWins) {
    MainScene s;
    auto& alert = vr::ZAVCommentAlertPanel::GetInstance();
    ASSERT_TRUE(alert.commentAlert);
    auto* c = alert.commentAlert.get();
    // Filling the view directly, with no size given, shows the height it picks itself for a
    // 30-character description: 166, with the text aligned left and the default button title.
    c->RefreshView("Title", std::string(30, 'd'));
    EXPECT_EQ(c->ContainerRectTransform->sizeDelta().y, 166);
    EXPECT_EQ(c->Description->alignment, engine::Alignment::MiddleLeft);
    EXPECT_EQ(c->SureButtonTitle->text(), "确定");

    int confirmed = 0;
    // The same description length as before, so the 120 checked below can come only from the size
    // passed in and not from the text.
    alert.Show(
        "T", std::string(30, 'd'), [&] { ++confirmed; }, nullptr, "OK", 300, 120);
    EXPECT_EQ(c->ContainerRectTransform->sizeDelta().y, 120);
    EXPECT_EQ(c->ContainerRectTransform->sizeDelta().x, 300);
    s.world.RunFrames(1);
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/ZAVCommentAlert/Container/SureButton"));
    EXPECT_EQ(confirmed, 1);
    // Unlike the toast view, this alert stays open after its button is clicked. A caller that
    // wants it gone must close it from its own action.
    EXPECT_TRUE(s.Shown(PanelName::ZAV_PERSON_COMMENT_ALERT_PANEL)) << "the action closes it when it wants";
}

TEST(NetWaitPanel, ShowsTheSpinnerAfterAFifthOfASecondTheNoteAfter3_2SAndHidesAt5_2S) {
    MainScene s;
    auto* view = vr::NetWaitPanel::ShowFor("https://api/a");
    ASSERT_TRUE(view);
    s.world.RunFrames(1);
    EXPECT_TRUE(s.player->IsPlaying()) << "the wait view leaves the video alone";
    // Reads both items afresh at each call: first the spinner, then the time-out note.
    auto items = [&] {
        return std::pair{view->group->IsItemActive("Anim"), view->group->IsItemActive("TimeOut")};
    };
    EXPECT_EQ(items(), std::pair(false, false));
    // The times add up from here: 0.15 s is before the spinner's step at 0.2 s, and the next 0.1 s
    // passes it.
    s.world.Advance(0.15);
    EXPECT_EQ(items(), std::pair(false, false));
    s.world.Advance(0.1);
    EXPECT_EQ(items(), std::pair(true, false));
    // About 3.25 s in total, just past the note's step at 3.2 s. The spinner stays on beside the
    // note.
    s.world.Advance(3.0);
    EXPECT_EQ(items(), std::pair(true, true));
    // About 5.15 s in total, just before the view hides itself. The last 0.1 s crosses 5.2 s.
    s.world.Advance(1.9);
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    s.world.Advance(0.1);
    EXPECT_FALSE(view->sceneObject()->activeSelf());
    // Hiding also forgets the address and switches both items off, so the next wait starts blank.
    EXPECT_TRUE(view->url.empty());
    EXPECT_EQ(items(), std::pair(false, false));
}

TEST(NetWaitPanel, OnlyTheAnswerOfTheLatestRequestHidesIt) {
    MainScene s;
    auto* view = vr::NetWaitPanel::ShowFor("https://api/a");
    s.world.Advance(0.1);
    // The view keeps one address, and the newer request overwrites it. The late answer for the
    // first request then no longer matches and is ignored.
    vr::NetWaitPanel::ShowFor("https://api/b");
    vr::NetWaitPanel::HideFor("https://api/a");
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    EXPECT_EQ(view->url, "https://api/b");
    // That is 0.25 s after the first request but 0.15 s after the second. The spinner is due at
    // 0.2 s, so seeing it here means the steps still count from the first.
    s.world.Advance(0.15);
    EXPECT_TRUE(view->group->IsItemActive("Anim")) << "showing again did not restart the steps";
    vr::NetWaitPanel::HideFor("https://api/b");
    EXPECT_FALSE(view->sceneObject()->activeSelf());
    EXPECT_FALSE(view->group->IsItemActive("Anim"));
    // Long enough to pass each remaining step, none of which may bring the hidden view back.
    s.world.Advance(6);
    EXPECT_FALSE(view->sceneObject()->activeSelf());
}

// A tip hidden by a form that hides the others, and shown again when that form closes, closes again
// 3 s later and takes its mask with it.
TEST(ZAVCommonTipView, ATipShownAgainAfterAHideOtherFormClosesAgainWithItsMask) {
    MainScene s;
    engine::testing::ResourceFolder res(s.world);
    // The real resources are copied beside the test's own form, so the product's templates can be
    // loaded along with the new one.
    std::filesystem::copy(VIDRO_RESOURCES, s.world.root() / "res", std::filesystem::copy_options::recursive);
    // The showMode of 2 is what makes this form hide the others when it opens.
    res.Write("F/Cover.json", R"({"name": "Cover", "components": [{"type": "RectTransform"},
        {"type": "BaseUIForm", "formType": 0, "showMode": 2}]})");
    int closed = 0;
    vr::ZAVCommonTipView::OpenTipViewWithText(
        "tip", [&] { ++closed; }, false);
    // One second of the countdown is used up before the covering form hides the tip.
    s.world.Advance(1);
    s.ui().ShowUIForms("F/Cover");
    EXPECT_FALSE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    // The tip stays hidden for longer than its whole three seconds, so an old countdown running on
    // would already have closed it.
    s.world.Advance(4);
    s.ui().CloseUIForms("F/Cover");
    ASSERT_TRUE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    auto& mask = *vr::UIMaskMgr::GetInstance()->GoMaskPanel;
    EXPECT_TRUE(mask.activeSelf());
    // The tip gets a full new countdown when it reappears: still up at 2.9 s, closed at 3.1 s. The
    // second it had used before being hidden is not taken off.
    s.world.Advance(2.9);
    EXPECT_TRUE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    s.world.Advance(0.2);
    EXPECT_FALSE(s.Shown(PanelName::ZAV_COMMON_TIP_VIEW));
    EXPECT_FALSE(mask.activeSelf()) << "no invisible mask is left to catch clicks";
    // One run in all: being hidden by the covering form did not count as a close.
    EXPECT_EQ(closed, 1);
}

TEST(ZAVLoadingTipPop, SlidesInWithTheLocalisedLevelNameAndClosesWhenTheSwitchSucceeds) {
    MainScene s;
    s.ui().ShowUIForms(PanelName::ZAV_LOADING_TIP_POP);
    auto* tip = s.Form<vr::ZAVLoadingTipPop>(PanelName::ZAV_LOADING_TIP_POP);
    ASSERT_TRUE(tip);
    EXPECT_EQ(s.ui().ShowCurrentUIFormsCount(), 0) << "a form of the Other layer is not counted";
    // The text starts 200 to the right and slides to 0.
    EXPECT_FLOAT_EQ(tip->TipTextContent->transform().localPosition().x, 200);
    s.world.RunFrames(1);
    EXPECT_FALSE(s.player->IsPlaying()) << "the resolution tip holds the video";
    // The frame already run is taken off, so this check falls 0.5 s after opening. It asks just
    // for a place between the two ends, which leaves the easing free to change.
    s.world.Advance(0.5 - engine::testing::World::kFrame);
    float halfway = tip->TipTextContent->transform().localPosition().x;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 200);
    // About 1.1 s after opening, the slide has ended exactly at 0.
    s.world.Advance(0.6);
    EXPECT_FLOAT_EQ(tip->TipTextContent->transform().localPosition().x, 0);

    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "正在为您切换到smooth auto，请稍候…"},
        {"en_US", "Switching to smooth auto, please wait…"},
    };
    for (auto [code, shown] : cases) {
        ASSERT_TRUE(vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName(code));
        // The text is built at the time of the call, so it is refreshed after each language
        // switch. The level "Smoothly Auto" appears as "smooth auto" in both languages.
        tip->RefreshText("Smoothly Auto");
        EXPECT_EQ(tip->label->text(), shown) << code;
    }
    vr::EventDispatcher::Instance().dispatchEvent(vr::EventName::SWITCH_RATIO_SUCCESS, 3);
    EXPECT_FALSE(s.Shown(PanelName::ZAV_LOADING_TIP_POP));
    // Closing leaves the form subscribed. If it stopped listening when it closed, this second
    // showing would stay up after the event.
    s.ui().ShowUIForms(PanelName::ZAV_LOADING_TIP_POP);
    vr::EventDispatcher::Instance().dispatchEvent(vr::EventName::SWITCH_RATIO_SUCCESS, 3);
    EXPECT_FALSE(s.Shown(PanelName::ZAV_LOADING_TIP_POP)) << "the cached form keeps listening";
}

TEST(ZAVLoadVideoErrorView, IgnoresASecondErrorWhileShownAndClosesFromItsButton) {
    MainScene s;
    vr::ZAVLoadVideoErrorView::ShowToastViewWithText(std::string(35, 'e'));
    auto* view = s.Form<vr::ZAVLoadVideoErrorView>(PanelName::ZAV_LOAD_VIEW);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->MessageText->text(), std::string(28, 'e') + "...");
    s.world.RunFrames(1);
    EXPECT_FALSE(s.player->IsPlaying());
    // Dropped, because an error is already up. The common tip view does the opposite and takes the
    // newer text.
    vr::ZAVLoadVideoErrorView::ShowToastViewWithText("second error");
    EXPECT_EQ(view->MessageText->text(), std::string(28, 'e') + "...") << "the first error stays";
    s.world.Advance(0.3);
    ASSERT_TRUE(s.world.Click("_TagCanvas/PopUp/ZAVLoadVideoErrorView/Background/CloseButton"));
    EXPECT_FALSE(s.Shown(PanelName::ZAV_LOAD_VIEW));
    // The closed view is kept and reused, so the same pointer shows the new text.
    vr::ZAVLoadVideoErrorView::ShowToastViewWithText("third error");
    EXPECT_EQ(view->MessageText->text(), "third error") << "once closed, the next error shows";
}

// Closed by Back or by its button, the view leaves no pause behind for the videos after it, and the menu
// bar under it stays usable while it shows.
TEST(ZAVLoadVideoErrorView, BackClosesItTheBarWorksUnderItAndLaterVideosPlay) {
    // Both ways of closing must release the video, so each one runs in its own scene.
    for (bool byBack : {true, false}) {
        MainScene s;
        // MainScene closed the bar, so it is opened again to lie under the error view.
        s.ui().ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        vr::ZAVLoadVideoErrorView::ShowToastViewWithText("error");
        s.world.Advance(0.3);
        ASSERT_TRUE(s.Shown(PanelName::ZAV_LOAD_VIEW));
        // The view holds the video through this flag on the UI manager. If it stayed set after
        // closing, later videos would be held as well.
        EXPECT_TRUE(s.ui().UIPanelPauseVideo);
        EXPECT_TRUE(s.world.Click("_TagCanvas/Normal/ZAVMainMenuPanel/Bar/PlayerObj"))
            << "the bar's buttons are not covered";
        if (byBack) {
            // The key is held for one frame so that the frame's input handling sees it, then
            // released so it doesn't act on later frames.
            engine::InputSystem::Get().PressKey(engine::KeyCode::Escape);
            s.world.RunFrames(1);
            engine::InputSystem::Get().ReleaseKey(engine::KeyCode::Escape);
        } else {
            ASSERT_TRUE(s.world.Click("_TagCanvas/PopUp/ZAVLoadVideoErrorView/Background/CloseButton"));
        }
        s.world.RunFrames(1);
        EXPECT_FALSE(s.Shown(PanelName::ZAV_LOAD_VIEW));
        EXPECT_FALSE(s.ui().UIPanelPauseVideo) << "closed, the view holds nothing paused";
        EXPECT_TRUE(s.Shown(PanelName::ZAV_MAIN_MENU_PANEL)) << "Back closes the view, not the bar";
        // the next video opens and plays from its first frame
        vr::testing::PlayScriptedClip(s.world);
        s.world.RunFrames(2);
        EXPECT_TRUE(s.player->IsPlaying()) << (byBack ? "closed by Back" : "closed by its button");
    }
}

TEST(ZAVLoadingView, ShowActivatesItWithItsContentFoldedAndHideUnfoldsItAndDeactivates) {
    MainScene s;
    // The view is made straight from its template and not opened through the UI manager, so Show
    // and Hide are tested on the object alone.
    auto* object = engine::Instantiate(engine::Resources::LoadTemplate(PanelName::ZAV_LOADING_VIEW));
    ASSERT_TRUE(object);
    auto* view = object->GetComponent<vr::ZAVLoadingView>();
    ASSERT_TRUE(view && view->ContentObj);
    object->SetActive(false);
    // A scale of 2 differs from both values the view sets itself, 0 and 1, so the saved scale can
    // be told apart from them.
    view->ContentObj->transform().SetLocalScale({2, 2, 2});
    view->Show();
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(view->ContentObj->transform().localScale(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(view->oldVect, engine::Vec3(2, 2, 2));
    view->Hide();
    EXPECT_FALSE(object->activeSelf());
    // Hide unfolds the content to a scale of 1, not to the 2 kept in oldVect.
    EXPECT_EQ(view->ContentObj->transform().localScale(), engine::Vec3(1, 1, 1));
}

// An alert in a template: either button runs its action (when set) and the alert fades out in about a
// third of a second, then is gone.
TEST(ZAVAlertPannel, EitherButtonRunsItsActionThenTheAlertFadesAndIsDestroyed) {
    for (const char* button : {"Sure", "Cancel"}) {
        engine::testing::World world;
        engine::testing::MakeEventSystem();
        auto* canvas = engine::testing::MakeCanvas();
        auto* panel = engine::testing::MakeImage("Alert", canvas, {0, 0, 600, 300});
        auto* label = engine::testing::MakeText("Label", panel, {0, 100, 600, 100}, "");
        auto* sure = engine::testing::MakeImage("Sure", panel, {0, 0, 200, 60});
        auto* cancel = engine::testing::MakeImage("Cancel", panel, {300, 0, 200, 60});
        auto* alert = panel->AddComponent<vr::ZAVAlertPannel>();
        alert->label = label;
        alert->sureButton = sure;
        alert->cancelButton = cancel;
        std::string ran;
        // The text and both actions are handed over after the label and buttons are in place.
        alert->Config(
            "Leave the room?", [&] { ran += "sure"; }, [&] { ran += "cancel"; });
        world.RunFrames(1);
        EXPECT_EQ(label->text(), "Leave the room?");
        ASSERT_TRUE(world.Click(std::string("Canvas/Alert/") + button));
        // The action runs at the click itself, before any of the fade has passed.
        EXPECT_EQ(ran, button == std::string("Sure") ? "sure" : "cancel");
        // At 0.2 s of about a third of a second the alert still exists but is more than half
        // faded. After 0.2 s more it is gone, and the alert pointer must not be used again.
        world.Advance(0.2);
        ASSERT_TRUE(engine::SceneObject::Find("Alert")) << button;
        EXPECT_LT(alert->canvasGroup->alpha, 0.5f);
        world.Advance(0.2);
        EXPECT_FALSE(engine::SceneObject::Find("Alert")) << button;
    }

    engine::testing::World world;
    auto* panel = engine::testing::MakeImage("Alert", engine::testing::MakeCanvas(), {0, 0, 600, 300});
    // This alert gets a label but no buttons and no Config call, so it shows its built-in text,
    // and the click handler is called directly.
    auto* alert = panel->AddComponent<vr::ZAVAlertPannel>();
    alert->label = engine::testing::MakeText("Label", panel, {0, 100, 600, 100}, "");
    world.RunFrames(1);
    EXPECT_EQ(alert->label->text(), "哈哈哈,这是一段测试文本") << "an alert nobody configured";
    alert->OnSureButtonClick();
    world.Advance(0.5);
    EXPECT_FALSE(engine::SceneObject::Find("Alert")) << "no action set: it still goes";
}

TEST(Poptip, TheSingleTipHidesAtStartAndShowsAboveAPointWithABackgroundSizedToItsText) {
    engine::testing::World world;
    auto* canvas = engine::testing::MakeCanvas();
    auto* tipObject = engine::testing::MakeRect("Poptip", canvas, {0, 0, 10, 10});
    // The children are made before the component is added. The test never hands them over, so the
    // tip has to find its background and text by itself.
    engine::testing::MakeRect("background", tipObject, {0, 0, 10, 10});
    auto* text = engine::testing::MakeText("Text (KRL)", tipObject, {0, 0, 400, 40}, "");
    auto* tip = tipObject->AddComponent<vr::Poptip>();
    // No frame has run yet: adding the component is enough to register the single tip and hide it.
    EXPECT_EQ(vr::Poptip::instance(), tip);
    EXPECT_FALSE(tipObject->activeSelf());

    // The tip lands one unit above the given point: y goes from 2 to 3, while x and z stay.
    vr::Poptip::ShowPoptip_Static("Like", {1, 2, 3});
    EXPECT_TRUE(tipObject->activeSelf());
    EXPECT_EQ(text->text(), "Like");
    engine::Vec3 at = tipObject->transform().position();
    EXPECT_NEAR(at.x, 1, 1e-4);
    EXPECT_NEAR(at.y, 3, 1e-4) << "one above the point";
    EXPECT_NEAR(at.z, 3, 1e-4);
    auto size = tip->backgroundRectTransform->sizeDelta();
    // The background is a tenth of the text's preferred size plus a margin of 12 across and 8
    // down. A preferred width of 100 would give 10 + 12 = 22.
    EXPECT_FLOAT_EQ(size.x, text->preferredWidth() / 10 + 12);
    EXPECT_FLOAT_EQ(size.y, text->preferredHeight() / 10 + 8);
    // Makes sure the text was really measured, since the size check above would also pass with a
    // width of 0.
    EXPECT_GT(text->preferredWidth(), 0);
    vr::Poptip::HidePoptip_Static();
    EXPECT_FALSE(tipObject->activeSelf());

    engine::Destroy(tipObject);
    // Destruction takes effect as the frame runs, and the tip must then no longer be reachable as
    // the single instance.
    world.RunFrames(1);
    EXPECT_FALSE(vr::Poptip::instance());
    // With no tip left the call must simply do nothing. The test passes by getting past this line.
    vr::Poptip::ShowPoptip_Static("nobody", {0, 0, 0});
}

} // namespace

/*
 * Checks what a single form does to its surroundings when it is shown or hidden: the mask placed
 * behind a pop-up, the display and hiding events, and the pausing of the main video. Each test
 * writes form templates through FormsWorld, shows and closes them by path through the UI manager,
 * then reads the scene, the event counters and the player. The player already plays when a world
 * starts, and the media status and application state must be set before the form is shown, because
 * showing is what reads them.
 */
#include "FormsFixture.h"

#include "engine/ui/Image.h"
#include "shell/forms/UIMaskMgr.h"
#include "shell/state/StateManager.h"
#include "shell/state/ZAVStatusManager.h"

#include <gtest/gtest.h>

namespace {

using formstest::FormsWorld;

TEST(UIMaskMgr, APopUpShowsTheMaskOfItsLookDirectlyBehindItAndHidingTakesItAway) {
    // Looks 0 to 2 differ only in the mask's colour and opacity, from fully transparent to dark;
    // look 3 has no mask.
    struct Case {
        int lucency;
        bool maskShown;
        engine::Color color;
    };
    const Case cases[] = {
        {0, true, {1, 1, 1, 0}},
        {1, true, {220 / 255.0f, 220 / 255.0f, 220 / 255.0f, 50 / 255.0f}},
        {2, true, {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 200 / 255.0f}},
        {3, false, {}},
    };
    for (const Case& c : cases) {
        FormsWorld w;
        // Despite its path this form is a pop-up as well (type 2), so the layer already has a
        // child and the order among siblings is really tested.
        w.Form("F/Other", 2, 0);
        w.Form("F/Pop", 2, 0, c.lucency);
        w.ui().ShowUIForms("F/Other");
        w.ui().ShowUIForms("F/Pop");
        engine::SceneObject* mask =
            engine::SceneObject::FindWithTag("_TagCanvas")->FindDescendant("_UIMaskPanel");
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->activeSelf(), c.maskShown) << c.lucency;
        engine::Transform& form = w.ui().GetBaseUIFormWithName("F/Pop")->transform();
        EXPECT_EQ(mask->parent(), &form.parent()->sceneObject());
        // The form shown last is the last child of its layer and so is drawn over the others, with
        // the mask at the index just before it.
        EXPECT_EQ(form.GetSiblingIndex(), static_cast<int>(form.parent()->childCount()) - 1);
        EXPECT_EQ(mask->transform().GetSiblingIndex(), form.GetSiblingIndex() - 1)
            << "the mask sits right behind";
        if (c.maskShown) {
            // Red and alpha are enough to tell the looks apart, since green and blue equal red in
            // every row.
            engine::Color got = mask->GetComponent<engine::Image>()->color;
            EXPECT_NEAR(got.r, c.color.r, 1e-6);
            EXPECT_NEAR(got.a, c.color.a, 1e-6);
        }
        EXPECT_EQ(vr::UIMaskMgr::GetInstance()->sceneObject()->parent()->name(), "_ScriptMgr");

        w.ui().CloseUIForms("F/Pop");
        // The same mask object is kept and switched off, which is why the pointer found before
        // closing can still be read.
        EXPECT_FALSE(mask->activeSelf());
    }
}

TEST(BaseUIForm, DisplayRedisplayAndHidingPostOneEventEachAndOtherFormsAreNotCounted) {
    FormsWorld w;
    w.Form("F/R1", 0, 1);
    w.Form("F/R2", 0, 1);
    w.Form("F/O", 3, 0);
    w.ui().ShowUIForms("F/R1");
    // Both forms use mode 1, which stacks them, so the count is one display for each.
    w.ui().ShowUIForms("F/R2"); // freezes R1: no event
    EXPECT_EQ(w.displays, 2);
    w.ui().CloseUIForms("F/R2"); // hides R2, redisplays R1
    EXPECT_EQ(w.displays, 3);
    EXPECT_EQ(w.hidings, 1);
    // R2 is gone and only R1 is left on the stack, so one form is counted.
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 1);

    w.ui().ShowUIForms("F/O");
    w.ui().ShowUIForms("F/O"); // an Other form displays every time
    // The two calls both count, taking the displays from 3 to 5.
    EXPECT_EQ(w.displays, 5);
    EXPECT_TRUE(w.Shown("F/O"));
    EXPECT_EQ(w.ui().ShowCurrentUIFormsCount(), 1) << "forms of type Other are never counted";
}

TEST(BaseUIForm, ShowingAFormPausesTheMainVideoUnlessItMayNotOrAResumeIsNotTheUsersWill) {
    // The user status is the play state the user asked for, with 2 meaning paused. The flag is the
    // manager's note that a form holds the video, and the last two numbers are how many pause and
    // play events were posted.
    struct Case {
        const char* what;
        bool live;
        bool canPause;
        bool pauseVideo;
        int userStatus;
        bool playingAfter;
        bool flagAfter;
        int pauses, plays;
    };
    const Case cases[] = {
        {"holds the video paused", false, true, true, 0, false, true, 1, 0},
        {"pauses and resumes at once", false, true, false, 0, true, false, 1, 1},
        {"never resumes what the user paused", false, true, false, 2, false, false, 1, 0},
        {"may not touch the video", false, false, true, 0, true, false, 0, 0},
        {"in a live room", true, true, true, 0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        FormsWorld w;
        if (c.live)
            vr::StateManager::GetInstance()->ChangeState(vr::States::Liveing);
        // The status is set before showing because a form that does not hold the video pauses it
        // and then resumes it only if the user had not paused: status 0 gives one pause and one
        // play, status 2 only the pause.
        vr::ZAVStatusManager::Instance().MediaPlayStatus = c.userStatus;
        int pauses = 0, plays = 0;
        vr::EventDispatcher::Instance().addEventListener("VESK_MEDIA_PAUSE",
                                                         [&](const std::any&) { ++pauses; });
        vr::EventDispatcher::Instance().addEventListener("VESK_MEDIA_PLAY",
                                                         [&](const std::any&) { ++plays; });
        w.Form("F/V", 0, 0, 0, c.pauseVideo, c.canPause);
        w.ui().ShowUIForms("F/V");
        w.world.RunFrames(1);
        EXPECT_EQ(w.player->IsPlaying(), c.playingAfter) << c.what;
        EXPECT_EQ(w.ui().UIPanelPauseVideo, c.flagAfter) << c.what;
        EXPECT_EQ(pauses, c.pauses) << c.what;
        EXPECT_EQ(plays, c.plays) << c.what;
        EXPECT_EQ(vr::ZAVStatusManager::Instance().MediaPlayStatus, c.userStatus) << "a form is not the user";
        w.ui().CloseUIForms("F/V");
        w.world.RunFrames(1);
        // Playback after closing must equal playback before it, so a video the form held stays
        // paused until something else starts it.
        EXPECT_EQ(w.player->IsPlaying(), c.playingAfter) << "hiding does not resume: " << c.what;
    }
}

} // namespace

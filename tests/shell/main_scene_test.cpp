// The main scene's root, its event wiring and the headset delegate, in the whole scene against a fake
// server: the 3D switch at start, the fixed forms, the pause at the first frame under a form, one root
// after coming back, the events that change state, forms and 3D, and the menu's auto-hide.
#include "support/FeedScene.h"

#include "engine/app/Settings.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/XRSettings.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoMaterial.h"
#include "live/room/LiveMediaController.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "shell/scene/GameRoot.h"
#include "shell/scene/PanelControllerCenter.h"
#include "shell/state/StateManager.h"
#include "shell/state/ZAVStatusManager.h"
#include "widgets/input/ImeManager.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace playertest {
namespace {

using vr::EventName;
using vr::PanelName;

// One work is enough for the tests that need a playing feed but no second video.
Feed OneWork() {
    return {Work("w0", 111, "http://media.test/0.mp4")};
}

// A form that was never loaded counts as not shown, and so does an active form under a hidden
// parent.
bool FormShown(FeedScene& s, const char* name) {
    auto* form = s.ui().GetBaseUIFormWithName(name);
    return form && form->sceneObject()->activeInHierarchy();
}

// Without an argument the listeners get an empty std::any; events that carry a switch need a bool,
// exactly as their listeners cast it.
void Post(const char* event, std::any argument = {}) {
    vr::EventDispatcher::Instance().dispatchEvent(event, std::move(argument));
}

TEST(MainSceneRoot, TheStoredSwitchTurns3DOnOrOffAtStart) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Nothing stored counts as on, the same as 1, while 0 and -1 count as off.
    for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // The value is stored in the callback handed to the constructor, so that it is there when
        // the scene starts and not only afterwards.
        FeedScene s(OneWork(), false, [&] {
            if (c.stored)
                engine::Settings::SetInt("3DSwitch", *c.stored);
        });
        EXPECT_EQ(engine::XRSettings::eyeTextureResolutionScale(), 2);
        // Whatever the forms did since, the root's own step applies the switch.
        c.on ? s.player().Close3DEffect() : s.player().Open3DEffect();
        // The player was just put in the opposite state, so the check below fails if this call
        // does nothing.
        vr::GameRoot::Instance()->ConfigInit();
        EXPECT_EQ(s.player().isHave3D(), c.on);
        EXPECT_TRUE(s.world.log().Contains(c.on ? "isOpen3DTrue" : "isOpen3DFalse"));
        // Open3D and Close3D act only while the switch is on.
        s.player().Close3DEffect();
        // The player starts from 3D off here, so it ends up on only where the switch allows it and
        // stays off in the other cases.
        vr::GameRoot::Instance()->Open3D();
        EXPECT_EQ(s.player().isHave3D(), c.on);
    }
}

// A live room's player: a sphere and a flat screen, each with its right eye.
vr::LiveMediaController* MakeLivePlayer() {
    auto* holder = engine::SceneObject::Create("LivePlayer");
    // The holder stays inactive while it is put together, so the controller does not start before
    // its displays are assigned; activating it at the end starts it with everything in place.
    holder->SetActive(false);
    auto display = [holder](const char* name) {
        auto* o = engine::SceneObject::Create(name, holder);
        o->AddComponent<engine::MeshDisplay>();
        auto* d = o->AddComponent<engine::video::VideoDisplay>();
        auto* right = engine::SceneObject::Create(std::string(name) + "Right", o);
        right->AddComponent<engine::MeshDisplay>();
        right->AddComponent<engine::video::VideoDisplay>();
        // The right-eye objects start inactive and are children of their left display.
        right->SetActive(false);
        return d;
    };
    auto* sphere = display("LiveSphere");
    auto* plane = display("LivePlane");
    auto* live = holder->AddComponent<vr::LiveMediaController>();
    // Only the left displays are assigned. The controller works out the right ones from them,
    // which the test confirms before it uses them.
    live->displays.sphere = sphere;
    live->displays.plane = plane;
    holder->SetActive(true);
    return live;
}

TEST(MainSceneRoot, InALiveRoomTheLivePlayerFollowsTheSwitchAndTheMainPlayerIsLeftAlone) {
    using engine::video::StereoEye;
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        FeedScene s(OneWork(), false, [&] { engine::Settings::SetInt("3DSwitch", stored); });
        vr::LiveMediaController* live = MakeLivePlayer();
        ASSERT_EQ(vr::LiveMediaController::Instance(), live);
        auto& d = live->displays;
        ASSERT_TRUE(d.sphereRight && d.planeRight);
        // Both right displays start with the wrong eye for the stored switch, so the expected one
        // can only come from the call under test.
        engine::video::SetEye(*d.sphereRight, stored ? StereoEye::Left : StereoEye::Right);
        engine::video::SetEye(*d.planeRight, stored ? StereoEye::Left : StereoEye::Right);
        // the opposite of what the switch would make of the main player
        stored ? s.player().Close3DEffect() : s.player().Open3DEffect();
        bool main3D = s.player().isHave3D();
        bool heard = false;
        // A handler is added first to show that the live branch leaves the main player's
        // first-frame handlers alone.
        s.player().MediaFirstFrameHandler.Add(live, [&heard] { heard = true; });

        // The state has to change before ConfigInit, which uses it to choose between the live
        // player and the main one.
        vr::StateManager::GetInstance()->ChangeState(vr::States::Liveing);
        vr::GameRoot::Instance()->ConfigInit();
        // With the switch off the right screens show the left eye's picture, so both eyes see the
        // same image and the depth is gone.
        StereoEye right = stored ? StereoEye::Right : StereoEye::Left;
        EXPECT_EQ(engine::video::EyeOf(*d.sphereRight), right);
        EXPECT_EQ(engine::video::EyeOf(*d.planeRight), right);
        EXPECT_EQ(engine::video::EyeOf(*d.sphereLeft), StereoEye::Left);
        EXPECT_EQ(s.player().isHave3D(), main3D) << "the main player untouched";
        s.player().MediaFirstFrameHandler.Invoke();
        EXPECT_TRUE(heard) << "the first-frame handlers stay as they were";
    }
}

TEST(MainSceneRoot, TheFixedFormsShowAndTheBulletCommentsOnlyWhileSwitchedOn) {
    for (std::optional<int> stored :
         {std::optional<int>{}, std::optional<int>{1}, std::optional<int>{0}, std::optional<int>{2}}) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        FeedScene s(OneWork(), false, [&] {
            if (stored)
                engine::Settings::SetInt("DanMuSwitch", *stored);
        });
        EXPECT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
        EXPECT_TRUE(FormShown(s, PanelName::ZAV_LIKE_ANIMATION_HELPER));
        // Nothing stored counts as on; of the stored values only 1 does, so 2 hides the comments
        // just as 0 does.
        EXPECT_EQ(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL), !stored || *stored == 1);
        EXPECT_TRUE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_DANMU_NEW_CHAT_PANEL)) << "loaded either way";
    }
}

TEST(MainSceneRoot, AFormThatHoldsTheVideoPausesItAtItsFirstFrame) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by a form" : "no form holds it");
        FeedScene s(
            Feed{Work("w0", 111, "http://media.test/0.mp4"), Work("w1", 110, "http://media.test/1.mp4")});
        // The flag is set by hand before the first frame arrives, as a form shown during loading
        // would leave it.
        s.ui().UIPanelPauseVideo = held;
        s.ShowFirstFrame();
        EXPECT_EQ(s.playback().wantsPlay, !held);
        // The status must say playing in both passes; otherwise the pause would later be taken for
        // the user's own and never be lifted.
        EXPECT_EQ(vr::ZAVStatusManager::Instance().MediaPlayStatus, 1) << "not the user's pause";
        EXPECT_TRUE(s.world.log().Contains(held ? "isMediaPauseTrue" : "isMediaPauseFalse"));
    }
}

TEST(MainSceneRoot, ComingBackToTheSceneKeepsOneRootAndOneOfEachManager) {
    FeedScene s(OneWork());
    // The scene's own map: the keyboard bridge others look up by name, fetched by the event wiring.
    auto* ime = vr::GameRoot::Instance()->Find("ImeManager");
    ASSERT_TRUE(ime && ime->GetComponent<vr::ImeManager>());
    EXPECT_EQ(vr::PanelControllerCenter::instance()->mManager.get(), ime->GetComponent<vr::ImeManager>());
    // Loading the same scene again would bring a second copy of whatever survives a scene change,
    // which the counts below rule out.
    engine::SceneManager::LoadScene("MobShortVideo");
    s.world.RunFrames(3);
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<vr::GameRoot>().size(), 1u);
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<vr::MediaController>().size(), 1u);
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<vr::MediaItemListManager>().size(), 1u);
    // The state's own holder, and the root's window on it, which stays with its scene.
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<vr::StateManager>().size(), 2u);
    auto* rootState = vr::GameRoot::Instance()->GetComponent<vr::StateManager>();
    ASSERT_TRUE(rootState);
    EXPECT_NE(rootState, vr::StateManager::GetInstance());
    // The change is made through the root's component and read through the shared instance, which
    // proves that the two use one state.
    rootState->ChangeState(vr::States::Search);
    EXPECT_EQ(vr::StateManager::GetInstance()->GetCurrentState(), vr::States::Search) << "one state";
    // The queue fills over several frames, so the test waits for the single work instead of
    // counting frames.
    ASSERT_TRUE(s.world.RunUntil([&] { return s.queue().Items().size() == 1; }));
    EXPECT_EQ(s.playback().location, "http://media.test/0.mp4") << "the new scene plays the feed again";
}

TEST(MainSceneEvents, StateBulletCommentsAnd3DFollowTheirEvents) {
    FeedScene s(OneWork());
    auto state = [] { return vr::StateManager::GetInstance()->GetCurrentState(); };
    Post(EventName::ZAV_SUSPEND_PLAYING_STATE);
    EXPECT_EQ(state(), vr::States::SuspendPlaying);
    Post(EventName::ZAV_RECOVER_PLAYING_STATE);
    EXPECT_EQ(state(), vr::States::None);

    // The switch decides for the hide and recover events, not for the barrage switch.
    engine::Settings::SetInt("DanMuSwitch", 0);
    Post(EventName::Hide_DAN_MU);
    // The comments were shown at the start, and with the switch at 0 the hide event leaves them as
    // they are.
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    Post(EventName::ZAV_SWITCH_BARRAGE, false);
    // The barrage event obeys its own argument, so it hides and shows the comments although the
    // stored switch is 0.
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    Post(EventName::RECOVER_DAN_MU);
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    Post(EventName::ZAV_SWITCH_BARRAGE, true);
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    engine::Settings::SetInt("DanMuSwitch", 1);
    Post(EventName::Hide_DAN_MU);
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    Post(EventName::RECOVER_DAN_MU);
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_DANMU_NEW_CHAT_PANEL));

    engine::Settings::SetInt("3DSwitch", 0); // not read here
    // Turning 3D on with 0 stored shows that the event's argument alone decides.
    Post(EventName::SWITCH_3D_EFFECT, true);
    EXPECT_TRUE(s.player().isHave3D());
    Post(EventName::SWITCH_3D_EFFECT, false);
    EXPECT_FALSE(s.player().isHave3D());
}

TEST(SceneDelegate, TheMenuHidesFiveSecondsAfterThePointerLeftIt) {
    FeedScene s(OneWork());
    auto* rig = vr::PlayerController::instence();
    ASSERT_TRUE(rig && rig->gaze);
    // The reticle is switched on by hand, because the end of the test has to see it go off.
    rig->SetGazeActivity(true);
    ASSERT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
    Post(EventName::ZAV_MAIN_MENU_TIMER_STOP); // the pointer rests on the menu
    // Eight seconds are well past the five-second limit, so the menu can still be there only
    // because the timer was stopped.
    s.world.Advance(8);
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
    Post(EventName::ZAV_MAIN_MENU_TIMER_START); // and leaves
    s.world.Advance(3);
    // The first leave was 3 s ago. Without a restart the menu would be gone 2 s from now, but the
    // check below comes 4.5 s from now and still finds it.
    Post(EventName::ZAV_MAIN_MENU_TIMER_START); // leaves again: a full 5 s from here
    s.world.Advance(4.5);
    EXPECT_TRUE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
    vr::ZAVCommonTipView::OpenTipViewWithText("a tip", nullptr, false); // a form beside the menu
    s.world.Advance(1);
    ASSERT_TRUE(FormShown(s, PanelName::ZAV_COMMON_TIP_VIEW));
    // This is 5.5 s after the last leave, so the menu has gone while the tip, which opened in
    // between, is not touched.
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
    EXPECT_TRUE(rig->gaze->activeSelf()) << "the tip still shows";

    // The menu already hidden and no form left: only the reticle goes.
    s.ui().CloseUIForms(PanelName::ZAV_COMMON_TIP_VIEW);
    s.world.RunFrames(2);
    ASSERT_EQ(s.ui().ShowCurrentUIFormsCount(), 0);
    Post(EventName::ZAV_MAIN_MENU_TIMER_START);
    s.world.Advance(5.5);
    // With no form counted there is nothing left to point at, so the reticle is switched off this
    // time.
    EXPECT_FALSE(rig->gaze->activeSelf());
    EXPECT_FALSE(FormShown(s, PanelName::ZAV_MAIN_MENU_PANEL));
}

TEST(SceneDelegate, StereoFollowsTheFormCountOfTheNextFrameWhileSwitchedOn) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        FeedScene s(OneWork(), false, [&] { engine::Settings::SetInt("3DSwitch", stored); });
        // The state is remembered because with the switch off the delegate must leave 3D alone,
        // whatever it was.
        bool before = s.player().isHave3D();
        // Every form goes: one frame later 3D is on again (switched on), untouched (switched off).
        for (const char* form : {PanelName::ZAV_MAIN_MENU_PANEL, PanelName::ZAV_DANMU_NEW_CHAT_PANEL,
                                 PanelName::ZAV_LIKE_ANIMATION_HELPER})
            s.ui().CloseUIForms(form);
        // The form count is looked at one frame after a change, so a check in the same frame would
        // still see the old state.
        s.world.RunFrames(2);
        EXPECT_EQ(s.player().isHave3D(), stored ? true : before);
        // A form shown and hidden within one frame leaves it as the final count says.
        s.ui().ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        // Showing and hiding before a frame runs leaves the count at zero, so 3D must not be
        // switched off by the brief showing.
        s.ui().CloseUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        s.world.RunFrames(2);
        EXPECT_EQ(s.player().isHave3D(), stored ? true : before);
        s.ui().ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        s.world.RunFrames(2);
        // A visible form turns 3D off while the switch is on.
        EXPECT_EQ(s.player().isHave3D(), stored ? false : before);
    }
}

TEST(SceneDelegate, QuittingPausesTheMainVideoExceptInALiveRoom) {
    for (bool live : {false, true}) {
        SCOPED_TRACE(live ? "in a live room" : "in the feed");
        FeedScene s(OneWork());
        s.ShowFirstFrame();
        ASSERT_TRUE(s.playback().wantsPlay);
        if (live)
            vr::StateManager::GetInstance()->ChangeState(vr::States::Liveing);
        // Starting the video posts events of its own, so the list is emptied and anything found
        // later comes from quitting.
        s.events.clear();
        s.world.engine().Quit();
        // In the feed the video must be paused (false); in a live room the main player keeps its
        // state (true).
        EXPECT_EQ(s.playback().wantsPlay, live);
        EXPECT_TRUE(s.events.empty()) << "paused directly, without an event";
    }
}

TEST(MainSceneToolBar, HidesByItselfAfterSixIdleSecondsAndByItsEventWithAPause) {
    engine::testing::World world;
    auto* bar = engine::SceneObject::Create("PlayView");
    // The pop-up menu is never handed to the manager; it only stands under the bar by this name.
    auto* pop = engine::SceneObject::Create("ButtonPopMenu", bar);
    auto* kit = engine::SceneObject::Create("Kit")->AddComponent<vr::MainKitformManager>();
    kit->playViewControl = bar;
    std::vector<std::string> posted;
    // Both events go into one list, so their order and number can be checked. Each listener copies
    // its key, because the loop variable is gone when the listener runs.
    for (const char* key : {EventName::PLAY_VIDEO, EventName::PAUSE_VIDEO})
        vr::EventDispatcher::Instance().addEventListener(
            key, [&, key](const std::any&) { posted.push_back(key); });
    // The object is built without the scene, so the event wiring and the idle timer are started by
    // hand before any event is posted.
    kit->InitEvent();
    kit->CreateTimer();
    Post(EventName::SHOW_MAIN_PAGE_INFO_TOOLBAR);
    EXPECT_EQ(posted, std::vector<std::string>{EventName::PLAY_VIDEO});
    world.Advance(4.5);
    // The operation is recorded 4.5 s after showing and restarts the idle time; counted from the
    // showing alone, the bar would be gone before the next check at 10.7 s.
    Post(EventName::RECORD_OPERATOR_TIME);
    world.Advance(6.2);
    EXPECT_TRUE(bar->activeSelf()) << "6 s or less since the last operation";
    // The bar goes between 6.2 s and 7.7 s after the operation, because the idle time is compared
    // at the ticks of the timer and not continuously.
    world.Advance(1.5);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(posted.size(), 1u) << "hidden by the check: no pause";

    Post(EventName::SHOW_MAIN_PAGE_INFO_TOOLBAR);
    Post(EventName::HIDE_MAIN_PAGE_INFO_TOOLBAR);
    EXPECT_FALSE(bar->activeSelf());
    // The menu's own flag is read, so it must have been closed itself and not merely hidden along
    // with the bar.
    EXPECT_FALSE(pop->activeSelf());
    // Hiding by the event posts a pause, unlike hiding by the idle check, which left the list
    // unchanged.
    EXPECT_EQ(posted.back(), EventName::PAUSE_VIDEO);
}

} // namespace
} // namespace playertest

/*
 * Turns clicks on the picture into opening or closing the main menu, and double clicks into likes.
 * A click first runs the registered actions, then goes to the album, live or feed menu depending
 * on the global state. Each of these toggles its form and switches the gaze line along with it. A
 * form displayed anywhere in the app also turns the line on, through the event listener added in
 * Awake and removed in OnDestroy.
 */
#include "player/vr/GlobleEventControl.h"

#include "engine/core/LastInstance.h"
#include "engine/ui/Button.h"
#include "live/room/LiveFacade.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/ZAVDoubleClickToLike.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/PlayerController.h"
#include "player/vr/VRInputController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/state/StateManager.h"
#include "shell/state/VESKGlobalSetting.h"

namespace vr {

ENGINE_COMPONENT(GlobleEventControl)

namespace {
engine::Ref<GlobleEventControl> g_instance;

// The double-tap like of the feed menu bar: the like request and its heart animation belong to the bar.
void LikePlayingWork(ZAVMainMenuPanelController& menu) {
    menu.SetLiKeImage();
}
} // namespace

GlobleEventControl* GlobleEventControl::instence() {
    return g_instance.get();
}

void GlobleEventControl::Describe(engine::TypeBuilder<GlobleEventControl>& b) {
    b.Field("clickPanel", &GlobleEventControl::clickPanel);
}

void GlobleEventControl::Awake() {
    // The latest instance to wake takes over. OnDestroy clears the reference just when it still
    // points to the dying object, so a newer instance is not lost.
    g_instance = this;
    if (clickPanel)
        clickPanel->onClick.Add(this, [this] { onClick(); });
    if (auto* taps = clickPanel ? clickPanel->sceneObject()->GetComponent<ZAVDoubleClickToLike>() : nullptr)
        taps->doubleClick.Add(this, [this] { onDoubleClick(); });
    EventDispatcher::Instance().addEventListener(EventKeys::DisplayUIForm, this,
                                                 &GlobleEventControl::OnFormDisplayed);
}

void GlobleEventControl::OnDestroy() {
    EventDispatcher::Instance().removeEventListener(EventKeys::DisplayUIForm, this,
                                                    &GlobleEventControl::OnFormDisplayed);
    if (g_instance.get() == this)
        g_instance = {};
}

void GlobleEventControl::OnFormDisplayed(const std::any&) {
    HideOrDisplayLine(true);
}

void GlobleEventControl::AddOnClickEvent(std::function<void()> action) {
    onClickEvent.push_back(std::move(action));
}

void GlobleEventControl::HideOrDisplayLine(bool show) {
    if (PlayerController* rig = PlayerController::instence())
        rig->SetGazeActivity(show);
    // The flag is recorded even when there is no player rig to switch.
    isDisPlayHand = show;
}

void GlobleEventControl::onClick() {
    // a press that dragged the view round was a look, not a click on the picture
    if (PlayerController* rig = PlayerController::instence(); rig && rig->LookedByDrag())
        return;
    // Iterates over a copy, because an action may register another one, which could reallocate the
    // list in mid-loop. The addition then takes effect from the next click.
    for (auto& action : std::vector(onClickEvent))
        action();
    // The registered actions have already run by now; video editing suppresses just the menus.
    if (StateManager::GetInstance()->GetCurrentState() == States::VideoEditing)
        return;
    // the facade is asked, never made, just to learn whether a room is open
    auto* live = engine::KeptOrFound<LiveFacade>();
    // Album is tested first, so it wins even while a live scene is on. The feed menu is the
    // fallback, also when no live facade exists.
    if (VESKGlobalSetting::currentFeedListType == VESKGlobalSetting::FeedListType::Album)
        AlbumMenu();
    else if (live && live->isInLiveScene)
        LiveMenu();
    else
        FeedMenu();
}

// True tells the caller to stop, either because the menu was open and has just been hidden, or
// because another form is showing. False means the caller may open it.
bool GlobleEventControl::HidesOrStaysClosed(BaseUIForm& menu) {
    if (menu.sceneObject()->activeSelf()) {
        menu.Hiding();
        HideOrDisplayLine(false);
        return true;
    }
    // another form open keeps the menu closed
    return UIManager::GetInstance()->ShowCurrentUIFormsCount() > 0;
}

void GlobleEventControl::AlbumMenu() {
    UIManager* ui = UIManager::GetInstance();
    BaseUIForm* menu = ui->GetBaseUIFormWithName(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL);
    // HidesOrStaysClosed must stay last: it dereferences the menu, so the null test has to come
    // first, and it may hide the menu, which must not happen when an earlier condition already
    // blocks the click.
    if (ui->UIPanelPauseVideo || VRInputController::isCanSwitchVideo || !menu || HidesOrStaysClosed(*menu))
        return;
    ui->ShowUIForms(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL);
    HideOrDisplayLine(true);
}

void GlobleEventControl::FeedMenu() {
    UIManager* ui = UIManager::GetInstance();
    auto* menu = ZAVMainMenuPanelController::Loaded();
    // With no menu loaded, the click creates and pushes it; the toggling below applies once it
    // exists.
    if (!menu) {
        ui->Push(ui->CreateUiForm(PanelName::ZAV_MAIN_MENU_PANEL));
        return;
    }
    if (HidesOrStaysClosed(*menu))
        return;
    // With an empty navigation stack the manager shows the form by name. Otherwise the loaded menu
    // is displayed directly, leaving the stack's entries as they are.
    if (ui->CurrentNavigationUIFormCount() == 0)
        ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    else
        menu->Display();
    HideOrDisplayLine(true);
}

void GlobleEventControl::LiveMenu() {
    UIManager* ui = UIManager::GetInstance();
    BaseUIForm* menu = ui->GetBaseUIFormWithName(PanelName::ZAV_LIVE_MAIN_MENU_PANEL);
    if (!menu)
        return;
    // Does not share HidesOrStaysClosed because the rules differ: this menu is closed rather than
    // hidden, and it is the navigation stack, not the count of shown forms, that blocks opening.
    if (menu->sceneObject()->activeSelf()) {
        menu->CloseUIForm();
        HideOrDisplayLine(false);
        return;
    }
    // a form on the navigation stack keeps the menu closed, and the gaze line as it was
    if (ui->CurrentNavigationUIFormCount() > 0)
        return;
    ui->ShowUIForms(PanelName::ZAV_LIVE_MAIN_MENU_PANEL);
    HideOrDisplayLine(true);
}

void GlobleEventControl::onDoubleClick() {
    UIManager* ui = UIManager::GetInstance();
    auto state = StateManager::GetInstance()->GetCurrentState();
    if ((ui && ui->UIPanelPauseVideo) || state == States::LocalAlbum || state == States::VideoEditing)
        return;
    // A like needs a logged-in user. Otherwise the double click starts the login and is dropped,
    // so the user has to repeat it afterwards.
    if (!ZAVUserSessionManager::IsLogin()) {
        if (UMeng* umeng = UMeng::Instance())
            umeng->Login();
        return;
    }
    // The like goes through the loaded menu bar; without one the double click has no effect.
    if (auto* menu = ZAVMainMenuPanelController::Loaded())
        LikePlayingWork(*menu);
}

} // namespace vr

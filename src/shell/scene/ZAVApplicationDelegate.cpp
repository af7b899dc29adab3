/*
 * Hides the main and album menus by timer and keeps stereo off while forms are open. Start fetches
 * one timer per menu, gives it a handler that hides the menu, and then subscribes to the events
 * that restart or stop it. Form events start a coroutine that looks at the number of open forms
 * one frame later and asks GameRoot to close or open stereo. GameRoot checks the user's 3D switch,
 * so these checks never turn stereo on against it.
 */
#include "shell/scene/ZAVApplicationDelegate.h"

#include "engine/app/Settings.h"
#include "engine/media/XRSettings.h"
#include "player/core/MediaController.h"
#include "player/menus/ZAVAlbumMenuPanelController.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/scene/GameRoot.h"
#include "shell/state/StateManager.h"
#include "shell/timer/ZAVCommonTimer.h"

namespace vr {

ENGINE_COMPONENT(ZAVApplicationDelegate)

namespace {

// Whether the menu of that type is loaded and shown.
template <typename Menu> bool MenuShown(const char* path) {
    auto* menu = dynamic_cast<Menu*>(UIManager::GetInstance()->GetBaseUIFormWithName(path));
    return menu && menu->sceneObject()->activeSelf();
}

// Hidden through the form framework.
template <typename Menu> void HideMenu(const char* path) {
    // The form is touched only if it is loaded, of the expected type and active, so a late timer
    // doesn't hide a menu twice and the second lookup isn't null.
    if (MenuShown<Menu>(path))
        UIManager::GetInstance()->GetBaseUIFormWithName(path)->Hiding();
}

// Stopping first makes a start event that comes during a run begin a new one.
void Restart(ZAVCommonTimer* timer) {
    if (!timer)
        return;
    timer->StopTimer();
    timer->StartTimer();
}

void Stop(ZAVCommonTimer* timer) {
    if (timer)
        timer->StopTimer();
}

} // namespace

void ZAVApplicationDelegate::Awake() {
    engine::XRSettings::SetEyeTextureResolutionScale(2);
}

void ZAVApplicationDelegate::Start() {
    auto& bus = EventDispatcher::Instance();
    zavMainMenuToolsTimer = ZAVCommonTimer::GetTimer("_zavMainMenuTimer", 1, 5);
    // The handler is set before the start events are subscribed to, so a timer started by them
    // already knows what to hide.
    zavMainMenuToolsTimer->TimerStopHandler = [] {
        HideMenu<ZAVMainMenuPanelController>(PanelName::ZAV_MAIN_MENU_PANEL);
        // Counted after the menu has been hidden: gaze is switched off only when no form is left
        // that could need it.
        if (UIManager::GetInstance()->ShowCurrentUIFormsCount() <= 0)
            if (PlayerController* rig = PlayerController::instence())
                rig->SetGazeActivity(false);
    };
    bus.addEventListener(EventName::ZAV_MAIN_MENU_TIMER_START, this,
                         &ZAVApplicationDelegate::MainMenuTimerStart);
    bus.addEventListener(EventName::ZAV_MAIN_MENU_TIMER_STOP, this,
                         &ZAVApplicationDelegate::MainMenuTimerStop);

    zavMainAlbumToolsTimer = ZAVCommonTimer::GetTimer("_zavMainAlbumToolsTimer", 1, 5);
    zavMainAlbumToolsTimer->TimerStopHandler = [] {
        HideMenu<ZAVAlbumMenuPanelController>(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL);
    };
    bus.addEventListener(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_START, this,
                         &ZAVApplicationDelegate::AlbumMenuTimerStart);
    bus.addEventListener(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_STOP, this,
                         &ZAVApplicationDelegate::AlbumMenuTimerStop);

    bus.addEventListener(EventKeys::DisplayUIForm, this, &ZAVApplicationDelegate::FormShown);
    bus.addEventListener(EventKeys::HidingUIForm, this, &ZAVApplicationDelegate::FormHidden);
    // A menu shown before these listeners were in place sent its timer start into the void.
    if (MenuShown<ZAVMainMenuPanelController>(PanelName::ZAV_MAIN_MENU_PANEL))
        Restart(zavMainMenuToolsTimer.get());
    if (MenuShown<ZAVAlbumMenuPanelController>(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL))
        Restart(zavMainAlbumToolsTimer.get());
    // With the switch on, the main player's stereo is closed here; Open3DCheck opens it again once
    // a form has been hidden and none remains. With the switch off, the player is left alone.
    if (engine::Settings::GetInt("3DSwitch", 1) > 0)
        if (MediaController* player = MediaController::Instance())
            player->Close3DEffect();
}

void ZAVApplicationDelegate::MainMenuTimerStart(const std::any&) {
    Restart(zavMainMenuToolsTimer.get());
}

void ZAVApplicationDelegate::MainMenuTimerStop(const std::any&) {
    Stop(zavMainMenuToolsTimer.get());
}

void ZAVApplicationDelegate::AlbumMenuTimerStart(const std::any&) {
    Restart(zavMainAlbumToolsTimer.get());
}

void ZAVApplicationDelegate::AlbumMenuTimerStop(const std::any&) {
    Stop(zavMainAlbumToolsTimer.get());
}

void ZAVApplicationDelegate::FormShown(const std::any&) {
    StartCoroutine(Close3DCheck());
}

void ZAVApplicationDelegate::FormHidden(const std::any&) {
    StartCoroutine(Open3DCheck());
}

// Waits a frame so that the count is taken after the form change has run its course. If one form
// replaces another within a frame, both checks wake to a count of 1: this one closes stereo and
// Open3DCheck does nothing, so the picture doesn't flip back and forth.
engine::Coroutine ZAVApplicationDelegate::Close3DCheck() {
    co_await engine::NextFrame{};
    if (UIManager::GetInstance()->ShowCurrentUIFormsCount() >= 1)
        if (GameRoot* root = GameRoot::Instance())
            root->Close3D();
}

engine::Coroutine ZAVApplicationDelegate::Open3DCheck() {
    co_await engine::NextFrame{};
    // The opposite condition to Close3DCheck: for the same count, only one of the two can act.
    if (UIManager::GetInstance()->ShowCurrentUIFormsCount() <= 0)
        if (GameRoot* root = GameRoot::Instance())
            root->Open3D();
}

void ZAVApplicationDelegate::OnApplicationQuit() {
    // In a live room the main player is not the one in use, so it is left as it is. Otherwise its
    // inner media player is paused directly, if there is one.
    if (StateManager::GetInstance()->GetCurrentState() == States::Liveing)
        return;
    if (MediaController* player = MediaController::Instance(); player && player->mediaPlayer)
        player->mediaPlayer->Pause();
}

} // namespace vr

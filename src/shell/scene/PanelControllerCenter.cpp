/*
 * Holds two event-driven controllers of the main scene. PanelControllerCenter subscribes in Awake
 * and turns each event into a state change, a comment form shown or closed, or a stereo switch on
 * the main player. MainKitformManager runs the older tool bar: events show and hide it and record
 * when the user last acted, and a check each second hides it once that time is too old. Both take
 * their events from the shared EventDispatcher.
 */
#include "shell/scene/PanelControllerCenter.h"

#include "engine/app/Settings.h"
#include "engine/core/Time.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/scene/GameRoot.h"
#include "shell/state/StateManager.h"
#include "widgets/input/ImeManager.h"

namespace vr {

ENGINE_COMPONENT(PanelControllerCenter)
ENGINE_COMPONENT(MainKitformManager)

namespace {

engine::Ref<PanelControllerCenter> g_center;

// A missing setting counts as on.
bool DanMuOn() {
    return engine::Settings::GetInt("DanMuSwitch", 1) == 1;
}

void ShowDanMu(bool show) {
    if (show)
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_DANMU_NEW_CHAT_PANEL);
    else
        UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_DANMU_NEW_CHAT_PANEL, false);
}

} // namespace

PanelControllerCenter* PanelControllerCenter::instance() {
    return g_center.get();
}

void PanelControllerCenter::Awake() {
    // The latest center to wake is the one instance() returns; before any has woken, it returns
    // null.
    g_center = this;
    auto& bus = EventDispatcher::Instance();
    bus.addEventListener(EventName::ZAV_SUSPEND_PLAYING_STATE, this, &PanelControllerCenter::SuspendPlaying);
    bus.addEventListener(EventName::ZAV_RECOVER_PLAYING_STATE, this, &PanelControllerCenter::RecoverPlaying);
    bus.addEventListener(EventName::RECOVER_DAN_MU, this, &PanelControllerCenter::RecoverDanMu);
    bus.addEventListener(EventName::Hide_DAN_MU, this, &PanelControllerCenter::HideDanMu);
    bus.addEventListener(EventName::SWITCH_3D_EFFECT, this, &PanelControllerCenter::Switch3D);
    bus.addEventListener(EventName::ZAV_SWITCH_BARRAGE, this, &PanelControllerCenter::SwitchBarrage);
}

// The input manager is found through the scene root's named objects. Without a root or an
// "ImeManager" entry, mManager stays null, so its users must check it.
void PanelControllerCenter::Start() {
    if (GameRoot* root = GameRoot::Instance())
        if (engine::SceneObject* o = root->Find("ImeManager"))
            mManager = o->GetComponent<ImeManager>();
}

void PanelControllerCenter::PlayVideo() {
    if (MediaController* player = MediaController::Instance())
        player->Play(true);
}

void PanelControllerCenter::SuspendPlaying(const std::any&) {
    StateManager::GetInstance()->ChangeState(States::SuspendPlaying);
}

// Goes to None whatever the state was before the suspension; the earlier state is not remembered.
void PanelControllerCenter::RecoverPlaying(const std::any&) {
    StateManager::GetInstance()->ChangeState(States::None);
}

// Brings the comments back only for a user who has them switched on. HideDanMu makes the same
// check, so with the setting off neither event touches the form.
void PanelControllerCenter::RecoverDanMu(const std::any&) {
    if (DanMuOn())
        ShowDanMu(true);
}

void PanelControllerCenter::HideDanMu(const std::any&) {
    if (DanMuOn())
        ShowDanMu(false);
}

// Follows the flag in the event and does not read the "3DSwitch" setting, so the sender decides.
void PanelControllerCenter::Switch3D(const std::any& on) {
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    if (EventArgs::Flag(on))
        player->Open3DEffect();
    else
        player->Close3DEffect();
}

// Unlike RecoverDanMu and HideDanMu, this follows the event's flag without asking the stored
// setting.
void PanelControllerCenter::SwitchBarrage(const std::any& on) {
    ShowDanMu(EventArgs::Flag(on));
}

void MainKitformManager::Describe(engine::TypeBuilder<MainKitformManager>& b) {
    b.Field("playViewControl", &MainKitformManager::playViewControl);
}

void MainKitformManager::ShowToolBarKitform(const std::any&) {
    if (playViewControl)
        playViewControl->SetActive(true);
    EventDispatcher::Instance().dispatchEvent(EventName::PLAY_VIDEO, std::string());
    // Showing the bar counts as a user action, so it gets a full idle period before the timer
    // hides it again.
    curOpeartorTime = engine::Time::UtcSeconds();
}

void MainKitformManager::HideToolBarKitform(const std::any&) {
    if (!playViewControl)
        return;
    // The bar's pop-up menu is switched off along with it; otherwise it would still be active and
    // reappear the next time the bar is shown.
    playViewControl->SetActive(false);
    HideMenuPop();
    EventDispatcher::Instance().dispatchEvent(EventName::PAUSE_VIDEO, std::string());
}

void MainKitformManager::HideMenuPop(const std::any&) {
    if (!playViewControl)
        return;
    if (engine::Transform* pop = playViewControl->transform().Find("ButtonPopMenu"))
        pop->sceneObject().SetActive(false);
}

void MainKitformManager::RecordOperatorTime(const std::any&) {
    curOpeartorTime = engine::Time::UtcSeconds();
}

void MainKitformManager::InitEvent() {
    auto& bus = EventDispatcher::Instance();
    bus.addEventListener(EventName::SHOW_PLAY_VIEW_SWITCH, this,
                         &MainKitformManager::ShowPlayViewSwitchKitform);
    bus.addEventListener(EventName::HIDE_PLAY_VIEW_SWITCH, this,
                         &MainKitformManager::HidePlayViewSwitchKitform);
    bus.addEventListener(EventName::SHOW_MAIN_PAGE_INFO_TOOLBAR, this,
                         &MainKitformManager::ShowToolBarKitform);
    bus.addEventListener(EventName::HIDE_MAIN_PAGE_INFO_TOOLBAR, this,
                         &MainKitformManager::HideToolBarKitform);
    bus.addEventListener(EventName::HIDE_MENU_POP, this, &MainKitformManager::HideMenuPop);
    bus.addEventListener(EventName::RECORD_OPERATOR_TIME, this, &MainKitformManager::RecordOperatorTime);
}

void MainKitformManager::CreateTimer() {
    // The time is stamped before the first check. Left at 0, the idle time would be huge and the
    // first check would hide the bar at once.
    curOpeartorTime = engine::Time::UtcSeconds();
    InvokeRepeating(
        "StatisticsClickTime", [this] { StatisticsClickTime(); }, 1, 1);
}

void MainKitformManager::StatisticsClickTime() {
    curTime = engine::Time::UtcSeconds();
    // The limit must be exceeded: after an action at second 100, the check at 106 leaves the bar
    // and the one at 107 hides it. Only the bar is hidden here; no PAUSE_VIDEO is sent, so the
    // video plays on, unlike in HideToolBarKitform.
    if (curTime - curOpeartorTime > 6 && playViewControl)
        playViewControl->SetActive(false);
}

void MainKitformManager::OnDestroy() {
    CancelInvoke("StatisticsClickTime");
}

} // namespace vr

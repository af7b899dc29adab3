/*
 * Opens and closes the live scene and keeps what must outlast a single room: the room opened with,
 * the room shown now, its state and the wait type. Opening needs a login and records all of this
 * before the scene loads; closing, also run by a logout, takes it back to the short-video scene.
 * In between, room states come in through LiveStateChange, which plays, pauses or ends by way of
 * the media player and the wait panel. The player and the UI are looked up at each use and may be
 * absent.
 */
#include "live/room/LiveFacade.h"

#include "engine/app/Settings.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveMediaController.h"
#include "live/room/LiveWaitPanel.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/forms/UIManager.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/state/AppConfig.h"
#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(LiveFacade)

using WebSocketProtocol::RoomState;

std::string_view LiveOpenPathName(LiveOpenPath path) {
    return path == LiveOpenPath::home ? "home" : "video";
}

// Makes the facade on first use, on an object of its own, so callers need not check for null.
LiveFacade* LiveFacade::GetInstance() {
    if (auto* facade = engine::KeptOrFound<LiveFacade>())
        return facade;
    return engine::SceneObject::Create(kObjectName)->AddComponent<LiveFacade>();
}

void LiveFacade::Awake() {
    engine::LastInstance<LiveFacade>() = this;
    // The facade itself loads other scenes, and its state has to live through the change.
    engine::DontDestroyOnLoad(sceneObject());
}

// Without a login nothing is changed and no scene is loaded: the login is started where it can be,
// and the user has to open the room again afterwards.
void LiveFacade::OpenLiveScene(const LiveRecommendWorkInfo& room, LiveOpenPath path) {
    if (!ZAVUserSessionManager::IsLogin()) {
        if (auto* umeng = UMeng::Instance())
            umeng->Login();
        return;
    }
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::Liveing);
    isInLiveScene = true;
    liveWaitType = WaitType::liveing;
    liveOpenPath = path;
    auto close = SessionAction::Of(this, &LiveFacade::CloseLiveScene);
    // Removed before it is added, so that opening a second room without closing the first leaves
    // one registration and a logout closes the scene once.
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut, close);
    ZAVUserSessionManager::AddNotification(UserSessionNotice::logOut, close);
    // Set directly, not through LiveStateChange. A first Working message then changes nothing,
    // while a first Pause brings up the wait panel.
    currentLiveRoomState = RoomState::Working;
    // Both start as the same room. Swiping moves CurrentLiveInfo alone, so OpenLiveInfo still
    // names the room the user came in by.
    OpenLiveInfo = room;
    CurrentLiveInfo = room;
    engine::Log::Info("[LiveFacade]: opening room " + room.liveId);
    engine::SceneManager::LoadScene(AppConfig::LiveBroadcastScene);
}

void LiveFacade::CloseLiveScene() {
    if (auto* ctrl = LiveCommunicationCtrl::Instance())
        engine::Destroy(ctrl->sceneObject());
    isInLiveScene = false;
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::VideoPlaying);
    // Left registered, a logout in the feed would run this again and reload the scene.
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut,
                                              SessionAction::Of(this, &LiveFacade::CloseLiveScene));
    engine::SceneManager::LoadScene(AppConfig::ShortVideoScene);
}

// Empty when there is no player or no further room; the current room then stays and no event is
// sent. LastLive does the same the other way.
std::optional<LiveRecommendWorkInfo> LiveFacade::NextLive() {
    auto* player = LiveMediaController::Instance();
    auto room = player ? player->Next() : std::nullopt;
    if (room) {
        // Stored before the event, so that listeners who read CurrentLiveInfo find the new room.
        CurrentLiveInfo = room;
        OnLiveRoomChange.Invoke();
    }
    return room;
}

std::optional<LiveRecommendWorkInfo> LiveFacade::LastLive() {
    auto* player = LiveMediaController::Instance();
    auto room = player ? player->Prev() : std::nullopt;
    if (room) {
        CurrentLiveInfo = room;
        OnLiveRoomChange.Invoke();
    }
    return room;
}

void LiveFacade::LiveStateChange(RoomState state) {
    // Repeats are dropped, so a second Pause does not push a second panel. Preparing and Reset are
    // not stored either: after Pause, Reset, Pause the last one still counts as a repeat.
    if (state == currentLiveRoomState || state == RoomState::Preparing || state == RoomState::Reset)
        return;
    currentLiveRoomState = state;
    if (state == RoomState::Working)
        ReWorking();
    else if (state == RoomState::Pause)
        LiveWait();
    else if (state == RoomState::End)
        LiveEnd();
}

void LiveFacade::ShowWaitPanel(WaitType type) {
    liveWaitType = type;
    if (auto* ui = UIManager::GetInstance())
        if (auto* form = ui->CreateUiForm(kWaitPanel)) {
            // Given before Push, so that the panel knows what to show when it comes up.
            if (auto* panel = dynamic_cast<LiveWaitPanel*>(form))
                panel->waitType = type;
            form->Push();
        }
    if (auto* player = LiveMediaController::Instance())
        player->LivePause();
}

void LiveFacade::LiveWait() {
    ShowWaitPanel(WaitType::wait);
}

void LiveFacade::LiveEnd() {
    ShowWaitPanel(WaitType::end);
}

void LiveFacade::ReWorking() {
    if (auto* player = LiveMediaController::Instance())
        player->RePlay();
    // Closed only if it is there, since Working may follow a state that showed no panel.
    if (auto* ui = UIManager::GetInstance(); ui && ui->GetBaseUIFormWithName(kWaitPanel))
        ui->CloseUIForms(kWaitPanel);
    liveWaitType = WaitType::liveing;
}

void LiveFacade::ChangeResolutionUpdatePlay() {
    if (auto* player = LiveMediaController::Instance())
        player->ChangeResolutionUpdataPlay();
}

// True means the level has no address to play, so a caller must read it as missing, not as
// available. Without a room or its play addresses, each level in range counts as missing.
bool LiveFacade::CheckLiveResolution(ResolutionRatioEnum level) const {
    if (level < ResolutionRatioEnum::AUTO || level > ResolutionRatioEnum::SUPER_SUPER_HEIGHT)
        return false;
    if (!CurrentLiveInfo || !CurrentLiveInfo->playUrls)
        return true;
    return LiveAddressForLevel(*CurrentLiveInfo->playUrls, level).empty();
}

ResolutionRatioEnum LiveFacade::GetCurrentResolution() const {
    std::string key = PrefstoreKey(PrefstoreType::Live_RATIO);
    // A user who has not chosen yet gets AUTO; the default in the read below does not decide this.
    if (!engine::Settings::HasKey(key))
        return ResolutionRatioEnum::AUTO;
    int level = engine::Settings::GetInt(key, 1);
    return static_cast<ResolutionRatioEnum>(level);
}

} // namespace vr

/*
 * Runs one live room for a viewer or for the anchor: joining, heart-beat, socket, members, gifts
 * and the overlay form. A viewer goes from EnterRoom through Join and OnJoinAnswer to the socket;
 * an anchor starts at OnCreateRoom, which fetches a socket address at once. Both meet in
 * OnWebSocketReady, which opens the overlay. A lost socket is first reconnected, then given a
 * fresh address, up to a limit. Much of the work is asynchronous, so callbacks carry the
 * m_roomSerial or m_heartBeatChain they began with and stop when it has moved on.
 */
#include "live/room/LiveCommunicationCtrl.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "live/room/LiveFacade.h"
#include "live/socket/IWebSocket.h"
#include "net/api/ApiRequest.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(LiveCommunicationCtrl)

using namespace WebSocketProtocol;

namespace {
engine::Ref<LiveCommunicationCtrl> g_instance;
constexpr const char* kTag = "[LiveRoom]: ";

void Say(const std::string& text) {
    engine::Log::Info(kTag + text);
}
} // namespace

// Null before Awake and after OnDestroy, so the callbacks below also use it to see whether the
// controller is still in place.
LiveCommunicationCtrl* LiveCommunicationCtrl::Instance() {
    return g_instance.get();
}

void LiveCommunicationCtrl::Awake() {
    g_instance = this;
    engine::Ref<LiveCommunicationCtrl> self(this);
    // The id is kept because OnDestroy needs it to take the subscription back.
    m_notWorkId = IWebSocket::AddOnWebSocketNotWorkEvent([self] {
        if (self)
            self->OnWebSocketNotWork();
    });
    RegisterMessageHandlers();
}

void LiveCommunicationCtrl::OnDestroy() {
    onCloseView.Invoke();
    // Only a viewer leaves the room on the server here. The anchor skips ExitRoom, which is why
    // the socket and both counters are dealt with again below.
    if (isViewerClient)
        ExitRoom();
    IWebSocket::RemoveOnWebSocketNotWorkEvent(m_notWorkId);
    IWebSocket::DestroyWebSocket();
    IWebSocket::SetRequireSecure(false);
    ++m_roomSerial;
    ++m_heartBeatChain;
    // A newer controller may already have put itself here in its Awake, and must not be cleared by
    // the old one.
    if (g_instance.get() == this)
        g_instance = nullptr;
}

void LiveCommunicationCtrl::DestroySelf() {
    if (sceneObject())
        engine::Destroy(sceneObject());
}

void LiveCommunicationCtrl::EnterRoom(const std::string& liveId, int refer,
                                      std::function<void(const LiveEnterRoom&)> onJoin,
                                      std::function<void(RoomState, const std::string&)> onRoomState) {
    // Leaving comes before the new values are stored, because ExitRoom works on the old id and
    // role and clears the state callback. With no room open it returns at once. For the same id
    // nothing is torn down and only the serial moves on.
    if (liveId != currentLiveId)
        ExitRoom();
    currentLiveId = liveId;
    currentRefer = refer;
    onEnterRoom = std::move(onJoin);
    roomStateEvent = std::move(onRoomState);
    isViewerClient = true;
    // a join of the same room again is a new join: an answer still on its way to the earlier one is dropped
    Join(++m_roomSerial);
}

// Success and failure both end in OnJoinAnswer, a failure as an empty answer, so the stale check
// and the retry sit in one place.
void LiveCommunicationCtrl::Join(unsigned serial) {
    Say("joining " + currentLiveId);
    ApiRequest::Post<LiveEnterRoom>(
        ENTER_ROOM, Json{{"liveId", currentLiveId}, {"refer", currentRefer}},
        {this, [this, serial](const LiveEnterRoom& answer) { OnJoinAnswer(serial, answer); }},
        {this, [this, serial](const std::string& message) {
             Say("join failed: " + message);
             OnJoinAnswer(serial, std::nullopt);
         }});
}

void LiveCommunicationCtrl::OnJoinAnswer(unsigned serial, const std::optional<LiveEnterRoom>& answer) {
    if (!Instance() || serial != m_roomSerial)
        return; // for a room left (or joined again) meanwhile
    // Tries again with the same serial and without a limit, until the join succeeds or the room is
    // left or joined anew, which changes the serial.
    if (!answer) {
        engine::Ref<LiveCommunicationCtrl> self(this);
        engine::Tweens::DelayedCall(
            kRetryInterval,
            [self, serial] {
                if (self && serial == self->m_roomSerial)
                    self->Join(serial);
            },
            this);
        return;
    }
    const LiveEnterRoom& room = *answer;
    std::optional<RoomState> state;
    // A pause wins over the status: isPaused 1 with liveStatus 1 gives Pause, not Working. A
    // status outside 0 to 2 without a pause leaves the state empty, and the state callback is not
    // called.
    if (room.isPaused == 1)
        state = RoomState::Pause;
    else if (room.liveStatus == 2)
        state = RoomState::End;
    else if (room.liveStatus == 1)
        state = RoomState::Working;
    else if (room.liveStatus == 0)
        state = RoomState::Preparing;
    roomData = room;
    // Local copies, because a callback may leave the room or enter another, which clears or
    // replaces the members while they run. For the same reason the code reads room, not roomData,
    // which ExitRoom resets.
    auto stateEvent = roomStateEvent;
    auto joinEvent = onEnterRoom;
    if (state && stateEvent)
        stateEvent(*state, room.pullUrl);
    if (joinEvent)
        joinEvent(room);
    // Checked again since the callbacks above may have left the room or destroyed the controller.
    // An ended room keeps its data but gets no heart-beat and no socket.
    if (!Instance() || serial != m_roomSerial || room.liveStatus == 2)
        return;
    // Start of the watch time that ExitRoom reports.
    joinRoomTime = engine::Time::realtimeSinceStartup();
    StartHeartBeat();
    RequestFirstPageMembers();
    RequestGiftConfig();
    // A room whose socket is secure never takes a plain address later (a fresh one fetched, say).
    std::string lower = room.wsUrl;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Set before connecting so that it already holds for this first address. ExitRoom lifts it
    // again for the next room.
    IWebSocket::SetRequireSecure(lower.rfind("wss://", 0) == 0);
    InitWebSocket(room.wsUrl);
}

// The anchor has no join answer to take a socket address from, so ResetWebSocket fetches one. That
// counts as one reset, and the count returns to 0 once the socket is ready. The new serial drops
// answers meant for an earlier room.
void LiveCommunicationCtrl::OnCreateRoom(const std::string& liveId, bool paused) {
    currentLiveId = liveId;
    isViewerClient = false;
    roomOnCreateWithPause = paused;
    ++m_roomSerial;
    ResetWebSocket();
}

void LiveCommunicationCtrl::UploadOnlineReport(const std::string& liveId, std::function<void(bool)> callback,
                                               int channel) {
    ApiRequest::Post<QHEmptyBody>(
        LIVE_HEARTBEAT, Json{{"liveId", liveId}, {"channel", channel}},
        [callback](const QHEmptyBody&) {
            if (callback)
                callback(true);
        },
        [callback](const std::string&) {
            if (callback)
                callback(false);
        });
}

void LiveCommunicationCtrl::StartHeartBeat() {
    // One chain per room: starting it again ends the one before.
    HeartBeat(++m_heartBeatChain);
}

// The next beat is planned only after the answer to this one, so a chain never has two reports on
// the way. The chain number is tested after the answer and again after the wait, as the room may
// be left during either.
void LiveCommunicationCtrl::HeartBeat(unsigned chain) {
    engine::Ref<LiveCommunicationCtrl> self(this);
    UploadOnlineReport(
        currentLiveId,
        [self, chain](bool ok) {
            if (!self || chain != self->m_heartBeatChain)
                return;
            engine::Tweens::DelayedCall(
                ok ? kHeartBeatInterval : kHeartBeatRetry,
                [self, chain] {
                    if (self && chain == self->m_heartBeatChain)
                        self->HeartBeat(chain);
                },
                self.get());
        },
        1);
}

void LiveCommunicationCtrl::InitWebSocket(const std::string& address) {
    unsigned room = m_roomSerial;
    engine::Ref<LiveCommunicationCtrl> self(this);
    IWebSocket::Connect(address, [self, room](bool ok) {
        if (self && room == self->m_roomSerial)
            self->OnSocketResult(room, ok);
    });
}

// A failure first goes to TryReconnect; only when that gives up does ResetWebSocket ask for a new
// address.
void LiveCommunicationCtrl::OnSocketResult(unsigned room, bool ok) {
    if (ok) {
        OnWebSocketReady();
        return;
    }
    engine::Ref<LiveCommunicationCtrl> self(this);
    IWebSocket::TryReconnect(
        [self, room](bool opened) {
            if (!self || room != self->m_roomSerial)
                return;
            if (opened)
                self->OnWebSocketReady();
            else
                self->ResetWebSocket();
        },
        IWebSocket::kDefaultMaxTries);
}

// A socket that drops later is handled like a failed connect. An empty id means no room is open,
// so there is nothing to bring back.
void LiveCommunicationCtrl::OnWebSocketNotWork() {
    if (!Instance() || currentLiveId.empty())
        return;
    OnSocketResult(m_roomSerial, false);
}

// Asks the server for a fresh address, at most kMaxSocketResets times in a row. The count starts
// again when a socket becomes ready or the room is left.
void LiveCommunicationCtrl::ResetWebSocket() {
    if (m_socketResets >= kMaxSocketResets) {
        // The flag makes the warning, the event and the tip come once, however often a later
        // failure leads back here.
        if (!m_socketGivenUp) {
            m_socketGivenUp = true;
            engine::Log::Warning(std::string(kTag) + "the room's socket could not be brought back; given up");
            onWebSocketGiveUp.Invoke();
            ZAVCommonTipView::OpenTipViewWithText("live_socket_lost", nullptr, true);
        }
        return;
    }
    // The value before the increment, so the first attempt counts as 0 in the wait below.
    int attempt = m_socketResets++;
    unsigned room = m_roomSerial;
    engine::Ref<LiveCommunicationCtrl> self(this);
    auto onAddress = [self, room, attempt](const std::string& address) {
        if (!self || room != self->m_roomSerial || !Instance())
            return;
        // Empty stands for a failed request, and an answer without an address is treated the same.
        if (address.empty()) {
            // The wait doubles up to three times and is capped at 8 seconds. If kRetryInterval
            // were 1, the waits would be 1, 2, 4, 8 and then 8 again. Each new try also uses up
            // one of the resets.
            double wait = std::min(8.0, kRetryInterval * double(1 << std::min(attempt, 3)));
            engine::Tweens::DelayedCall(
                wait,
                [self, room] {
                    if (self && room == self->m_roomSerial)
                        self->ResetWebSocket();
                },
                self.get());
            return;
        }
        // Members and gifts may have changed while the socket was down, and for an anchor who has
        // just created the room this is their first load.
        self->RequestFirstPageMembers();
        self->RequestGiftConfig();
        self->InitWebSocket(address);
    };
    ApiRequest::Get<LiveWSUrl>(REQUEST_NEW_WSURL, Json{{"liveId", currentLiveId}},
                               {this, [onAddress](const LiveWSUrl& answer) { onAddress(answer.wsUrl); }},
                               {this, [onAddress](const std::string& message) {
                                    Say("no fresh socket address: " + message);
                                    onAddress("");
                                }});
}

// Runs after the first connect and after each recovery. The anchor's overlay opens at once; a
// viewer's waits for the check of their standing in the room.
void LiveCommunicationCtrl::OnWebSocketReady() {
    if (!Instance())
        return;
    m_socketResets = 0;
    m_socketGivenUp = false;
    if (!isViewerClient) {
        CreateOrRefreshView();
        onWebSocketReady.Invoke();
        return;
    }
    unsigned room = m_roomSerial;
    // The empty id stands for the signed-in user.
    RequestLiveSocialConnections("", [this, room](const UserState& state) {
        if (!Instance() || room != m_roomSerial)
            return;
        // Blocked and kicked out are tested first because they end the visit: the tip call
        // destroys this controller, so nothing may follow it. A silenced viewer is told so and
        // still gets the overlay.
        if (state.isBlockStatus == 1) {
            ShowStandingTip("live_be_block_tip", true);
            return;
        }
        if (state.isKickOutStatus == 1) {
            ShowStandingTip("live_be_kickout_tip", true);
            return;
        }
        if (state.isSilenceStatus == 1) {
            beSilenced = true;
            ShowStandingTip("live_be_silence_tip", false);
        }
        CreateOrRefreshView();
        onWebSocketReady.Invoke();
    });
}

void LiveCommunicationCtrl::ShowStandingTip(const char* textId, bool closeScene) {
    if (!closeScene) {
        ZAVCommonTipView::OpenTipViewWithText(textId, nullptr, true);
        return;
    }
    // The callback captures nothing, because this controller is destroyed right below and will be
    // gone when the tip is closed.
    ZAVCommonTipView::OpenTipViewWithText(
        textId, [] { LiveFacade::GetInstance()->CloseLiveScene(); }, true);
    DestroySelf();
}

void LiveCommunicationCtrl::CreateOrRefreshView() {
    if (!Instance())
        return;
    // A viewer can switch the overlay off, and an unset value counts as on. The anchor's panel
    // ignores the setting.
    if (isViewerClient && engine::Settings::GetInt("CommuSwitch", 1) != 1)
        return;
    // Reconnecting leads here again, so an existing form is shown instead of a second one being
    // made.
    if (commuViwe) {
        commuViwe->Display();
        return;
    }
    auto* ui = UIManager::GetInstance();
    BaseUIForm* form = ui ? ui->CreateUiForm(isViewerClient ? "LiveCommu/LiveCommunicationPanel"
                                                            : "LiveCommu/LiveAnchorMainMenuPanel")
                          : nullptr;
    if (!form)
        return;
    // Stored before Push, so a call that comes back here during Push finds the form.
    commuViwe = form;
    form->Push();
}

// For viewers only. Closing hides the form and keeps it for the next opening.
void LiveCommunicationCtrl::SwitchCommuView(bool open) {
    if (!Instance() || !isViewerClient)
        return;
    if (commuViwe) {
        if (open)
            commuViwe->Display();
        else
            commuViwe->Hiding();
        return;
    }
    // Without a connected socket nothing is made now, as OnWebSocketReady will do it.
    // CreateOrRefreshView still tests the setting, so it must already be on.
    if (open && IWebSocket::IsConnected())
        CreateOrRefreshView();
}

// Safe to call twice, since the empty id at the end makes the next call return. The order matters:
// the report needs roomData, and onCloseView runs while the room's data is still there for its
// listeners.
void LiveCommunicationCtrl::ExitRoom() {
    if (currentLiveId.empty())
        return;
    // A viewer whose join was never answered has no roomData, so no watch time is reported.
    if (isViewerClient && roomData) {
        auto* facade = LiveFacade::GetInstance();
        EventDotManager::main().Dot(EventDot::watch_live,
                                    {std::string(facade ? LiveOpenPathName(facade->liveOpenPath) : "video"),
                                     engine::Time::realtimeSinceStartup() - joinRoomTime,
                                     roomData->anchor.isFollowing == 1, LiveUserId()});
    }
    onCloseView.Invoke();
    lastTipContent.clear();
    roomData.reset();
    totalMemberCount = 0;
    beSilenced = false;
    members.clear();
    memberDatas.clear();
    roomStateEvent = nullptr;
    IWebSocket::ClearWebSocket();
    IWebSocket::StopRetry();
    IWebSocket::SetRequireSecure(false);
    chatMsgList.clear();
    m_chatDropped = 0;
    // The answer comes after currentLiveId is cleared, so the callbacks hold a copy. They do not
    // capture this, as OnDestroy may be the caller.
    std::string left = currentLiveId;
    ApiRequest::Post<QHEmptyBody>(
        EXIT_ROOM, Json{{"liveId", left}}, [left](const QHEmptyBody&) { Say("left " + left); },
        [left](const std::string& message) { Say("leaving " + left + " failed: " + message); });
    currentLiveId.clear();
    // the room's answers, timers and heart-beat end here
    ++m_roomSerial;
    ++m_heartBeatChain;
    m_socketResets = 0;
    m_socketGivenUp = false;
}

void LiveCommunicationCtrl::RequestFirstPageMembers() {
    unsigned room = m_roomSerial;
    RequestMemberList(1, [this, room](const std::vector<Member>* list) {
        // A null list is a failed request and leaves the old members in place.
        if (!list || room != m_roomSerial)
            return;
        members.clear();
        memberDatas.clear();
        for (const auto& m : *list) {
            // The first entry of a user wins: A, B, A gives members A, B. The vector keeps the
            // server's order and the map holds the details.
            if (memberDatas.count(m.userId))
                continue;
            members.push_back(m.userId);
            memberDatas[m.userId] = m;
        }
        onResetMembers.Invoke();
    });
}

// Replaces the catalogue when the answer arrives; on failure the old one stays and the callback is
// not called.
void LiveCommunicationCtrl::RequestGiftConfig(std::function<void()> callback) {
    ApiRequest::Get<GiftsInfo>(
        REQUEST_GIFTS, Json{{"liveId", currentLiveId}, {"liveUserId", LiveUserId()}},
        {this,
         [this, callback](const GiftsInfo& info) {
             giftList.clear();
             giftMap.clear();
             giftQuantity = info.giftQuantity;
             for (const auto& g : info.Gifts) {
                 // A repeated id keeps its first place but takes the last data: ids 5, 7, 5 give
                 // giftList 5, 7, and giftMap[5] holds the third entry.
                 if (!giftMap.count(g.GiftsId))
                     giftList.push_back(g.GiftsId);
                 giftMap[g.GiftsId] = g;
             }
             if (callback)
                 callback();
         }},
        {this, [](const std::string& message) { Say("no gift catalogue: " + message); }});
}

// The callback runs only on success. When the check fails there is just a log line, so callers
// must not wait for an answer.
void LiveCommunicationCtrl::RequestLiveSocialConnections(const std::string& userId,
                                                         std::function<void(const UserState&)> callback) {
    std::string who = userId.empty() ? ZAVUserSessionManager::CurUser().userId : userId;
    ApiRequest::Get<UserState>(
        CHECK_LIVE_SOCIAL_CONNECT,
        Json{{"liveId", currentLiveId}, {"liveUserId", LiveUserId()}, {"userId", who}},
        {this,
         [callback](const UserState& state) {
             if (callback)
                 callback(state);
         }},
        {this, [](const std::string& message) { Say("standing check failed: " + message); }});
}

// The pointer leads into giftMap, so it must not be kept across a gift request, whose answer
// clears the map. An unknown id gives null.
const LiveCommunicationCtrl::GiftModel* LiveCommunicationCtrl::GetGift(int giftId) const {
    auto it = giftMap.find(giftId);
    return it == giftMap.end() ? nullptr : &it->second;
}

// For a viewer this is the room's anchor, and empty until the join is answered; otherwise it is
// the signed-in user, who is the anchor.
std::string LiveCommunicationCtrl::LiveUserId() const {
    if (isViewerClient)
        return roomData ? roomData->anchor.userId : std::string();
    return ZAVUserSessionManager::CurUser().userId;
}

// Needs the join answer, so it is false while roomData is empty.
bool LiveCommunicationCtrl::IsSelfLive() const {
    return roomData && !roomData->anchor.userId.empty() && ZAVUserSessionManager::IsMySelf(LiveUserId());
}

} // namespace vr

/*
 * Runs an anchor's live from registration to departure. Enabling the facade shows the QR form and
 * registers; the answer draws the code and starts a poll that keeps trying the pull address until
 * the player reports a picture. A new live then waits for the ready form's start, while a held one
 * goes straight back into its room. LiveEnd shows the statistics, and CloseLiveRoom leaves for the
 * main scene once only. Server answers and timers come late, so the serials m_register and m_poll
 * and the flag m_left decide whether they still count.
 */
#include "live/anchor/BroadcastLiveFacade.h"

#include "community/person/ZAVPersonPageController.h"
#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "live/anchor/BroadcastPanels.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "live/room/LiveMediaController.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/forms/UIManager.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/state/AppConfig.h"
#include "shell/state/StateManager.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <ctime>

namespace vr {

ENGINE_COMPONENT(BroadcastLiveFacade)

namespace {
// Set in Awake and cleared in OnDestroy, so GetInstence gives null outside the anchor scene and
// callers have to check it.
engine::Ref<BroadcastLiveFacade> g_instence;
constexpr const char* kBroadcastTag = "[Broadcast]: ";

void BroadcastSay(const std::string& text) {
    engine::Log::Info(kBroadcastTag + text);
}

// Push and pull addresses carry the stream's keys: the log masks them wherever they would appear.
void KeepOutOfLog(const std::string& address) {
    if (address.empty())
        return;
    engine::Log::AddSecret(address);
    // The query is masked by itself too, as it could be logged without its address. The difference
    // counts the question mark, so a query needs at least four characters: "?k=12" gives 5 and is
    // masked, "?k=1" gives 4 and is not, which keeps tiny strings from masking ordinary text.
    if (auto q = address.find('?'); q != std::string::npos && address.size() - q > 4)
        engine::Log::AddSecret(address.substr(q + 1));
}

template <typename F> F* BroadcastLoadedForm(const char* path) {
    auto* ui = UIManager::GetInstance();
    return ui ? dynamic_cast<F*>(ui->GetBaseUIFormWithName(path)) : nullptr;
}

template <typename F> F* BroadcastPushForm(const char* path) {
    auto* ui = UIManager::GetInstance();
    auto* form = ui ? dynamic_cast<F*>(ui->CreateUiForm(path)) : nullptr;
    if (form)
        form->Push();
    else
        engine::Log::Error(std::string(kBroadcastTag) + "no form " + path);
    return form;
}

// Once the main scene is there: the user centre, or where the phone shell is missing, the own person page.
void OpenUserCentreWhenLoaded() {
    // Add returns the id only after the handler has been built, so the handler reads it through
    // this shared int when the scene has loaded.
    auto id = std::make_shared<int>(0);
    *id = engine::SceneManager::sceneLoaded().Add(nullptr, [id](engine::Scene*) {
        // Removing itself makes the handler run for one load; otherwise each later scene load
        // would open the user centre again.
        engine::SceneManager::sceneLoaded().Remove(*id);
        // the live is over before a page opens: a page opened while living holds no video paused
        if (auto* state = StateManager::GetInstance())
            state->ChangeState(States::None);
        auto ownPage = [] {
            ZAVPersonPageController::OpenPersonPage(ZAVUserSessionManager::CurUser().userId);
        };
        if (auto* panels = PanelManager::instence())
            panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "", ownPage);
        else
            ownPage();
    });
}

} // namespace

BroadcastLiveFacade* BroadcastLiveFacade::GetInstence() {
    return g_instence.get();
}

void BroadcastLiveFacade::Awake() {
    g_instence = this;
    if (auto* player = LiveMediaController::Instance())
        player->liveMediaType = LiveMediaType::Broadcast;
    // The state stays Liveing until OpenUserCentreWhenLoaded sets it back to None in the next
    // scene.
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::Liveing);
    engine::Screen::SetSleepTimeout(engine::kSleepNever);
}

// Each enabling starts over with a fresh form and a registration that is not forced.
void BroadcastLiveFacade::OnEnable() {
    ShowQRPanel();
    GetLiveRegisterInfo(0);
    auto close = SessionAction::Of(this, &BroadcastLiveFacade::CloseLiveRoom);
    // Removing first keeps a second enabling from subscribing twice to the log-out notice.
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut, close);
    ZAVUserSessionManager::AddNotification(UserSessionNotice::logOut, close);
}

void BroadcastLiveFacade::OnDestroy() {
    CancelPoll();
    // Answers to a registration or a start still under way now carry an old serial and are
    // dropped.
    ++m_register;
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut,
                                              SessionAction::Of(this, &BroadcastLiveFacade::CloseLiveRoom));
    // Another facade may have put itself here in its own Awake; only the current holder clears the
    // pointer.
    if (g_instence.get() == this)
        g_instence = nullptr;
}

void BroadcastLiveFacade::ShowQRPanel() {
    if (auto* form = BroadcastPushForm<QRcodePanel>(kQRPanel))
        form->Showloading();
}

// Called with 0 on enabling and with 1 by the refresh button. The old poll stops at once, so it
// cannot go on trying the old address while the new answer is awaited; the answer starts the next
// poll.
void BroadcastLiveFacade::GetLiveRegisterInfo(int force) {
    CancelPoll();
    unsigned serial = ++m_register;
    const std::string& userId = ZAVUserSessionManager::CurUser().userId;
    WorkAPI::GetLiveRegister(
        force, "tempName", userId, "",
        {this,
         [this, serial](const LiveRegisterInfo& info) {
             // A refresh raises m_register, so with two requests under way only the answer to the
             // later one is used. After leaving, none is.
             if (serial != m_register || m_left)
                 return;
             // Both addresses are masked before they are stored or handed on, so later log lines
             // cannot show them.
             KeepOutOfLog(info.pushUrl);
             KeepOutOfLog(info.pullUrl);
             registerInfo = info;
             BroadcastSay("registered live " + info.liveId + (info.state == 0 ? "" : " (held)"));
             // Any other state means a held live: no code is drawn, but the poll below still looks
             // for the stream that may be running.
             if (info.state == 0)
                 ShowQR(info.pushUrl);
             pullurl = info.pullUrl;
             // The poll's state is reset before StartPoll: a success left from an earlier stream
             // would end the new poll at its first step, and an old pullStreamTime would shorten
             // its time.
             isPullLiveStreamSuccess = false;
             pullStreamTime = 0;
             pullTimedOut = false;
             isLiveStarted = false;
             StartPoll();
         }},
        {this, [](const std::string& message) { BroadcastSay("registration failed: " + message); }});
}

// Draws on the QR form only if it is already loaded; the form gets its data before CreateQr, which
// reads it.
void BroadcastLiveFacade::ShowQR(const std::string& data) {
    broadcastState = BroadcastStates::QRShow;
    if (auto* form = BroadcastLoadedForm<QRcodePanel>(kQRPanel)) {
        form->Qrdata = data;
        form->CreateQr();
        form->ShowHint("live_qr_hint");
    }
}

void BroadcastLiveFacade::StartPoll() {
    // Raising the number first makes a timer left from an earlier poll stale, so two chains never
    // run side by side.
    PollAfter(++m_poll, kFirstPoll);
}

// The poll is a chain of single delayed calls, each booking the next under the same number.
// CancelPoll only raises m_poll; the pending call still fires, sees the mismatch and ends the
// chain.
void BroadcastLiveFacade::PollAfter(unsigned poll, double seconds) {
    engine::Ref<BroadcastLiveFacade> self(this);
    engine::Tweens::DelayedCall(
        seconds,
        [self, poll] {
            if (!self || poll != self->m_poll)
                return;
            self->OpenLiveUrl();
            // Checked again because OpenLiveUrl may have cancelled the poll, or the facade may
            // have gone, during the step.
            if (self && poll == self->m_poll)
                self->PollAfter(poll, kPollInterval);
        },
        this);
}

// One step of the poll: it stops on success, gives up when the time is spent, or asks the player
// to try the pull address once more.
void BroadcastLiveFacade::OpenLiveUrl() {
    if (!registerInfo)
        return;
    if (isPullLiveStreamSuccess) {
        CancelPoll();
        return;
    }
    // A camera whose stream never comes ends the poll: a held room is stopped and left; for a new live the
    // code stays up with the time-out text and a refresh starts again.
    if (pullStreamTime > kPullGiveUp) {
        CancelPoll();
        if (registerInfo->state == 1) {
            BroadcastSay("the held live's stream did not come; stopping it");
            if (auto* ctrl = LiveCommunicationCtrl::Instance()) {
                engine::Ref<BroadcastLiveFacade> self(this);
                // The room is left only when the close is answered, and the weak reference covers
                // a facade destroyed in the meantime.
                ctrl->RequestCloseLive(registerInfo->liveId, [self](const WebSocketProtocol::CloseLive&) {
                    if (self)
                        self->CloseLiveRoom();
                });
            }
        } else {
            BroadcastSay("the camera's stream did not come");
            pullTimedOut = true;
            if (auto* form = BroadcastLoadedForm<QRcodePanel>(kQRPanel))
                form->ShowHint("live_stream_timeout");
            ZAVCommonTipView::OpenTipViewWithText("live_stream_timeout", nullptr, true);
        }
        return;
    }
    // Counts steps of 10, not the clock. The runs at 1, 11 and 21 seconds find 0, 10 and 20; the
    // one at 61 finds 60, which is not above kPullGiveUp, and still tries; the one at 71 finds 70
    // and gives up.
    pullStreamTime += static_cast<int>(kPollInterval);
    auto* player = LiveMediaController::Instance();
    if (!player)
        return;
    player->liveMediaType = LiveMediaType::Broadcast;
    engine::Ref<BroadcastLiveFacade> self(this);
    player->BroadcastLivePlay(pullurl, [self] {
        if (self)
            self->OnLivePlayStart();
    });
}

// Called by the player when the pulled stream starts. A start that comes after the live's end or
// after leaving is ignored, so no form is pushed over the end form or during departure.
void BroadcastLiveFacade::OnLivePlayStart() {
    if (broadcastState == BroadcastStates::LiveEnded || m_left)
        return;
    broadcastState = BroadcastStates::ReadyStart;
    isPullLiveStreamSuccess = true;
    CancelPoll();
    // When the picture starts again in a running live, the ready form and the room's creation must
    // not come a second time.
    if (isLiveStarted)
        return;
    if (auto* ui = UIManager::GetInstance(); ui && ui->GetBaseUIFormWithName(kQRPanel))
        ui->CloseUIForms(kQRPanel);
    isReEnterHoldRoom = false;
    // A held live was already started on the server, so it skips the ready form and PostStartLive
    // and hands its stored pause state to the room controller.
    if (registerInfo && registerInfo->state != 0) {
        isReEnterHoldRoom = true;
        isLiveStarted = true;
        BroadcastSay("back in the held live " + registerInfo->liveId);
        if (auto* ctrl = LiveCommunicationCtrl::Instance())
            ctrl->OnCreateRoom(registerInfo->liveId, registerInfo->isPaused != 0);
        return;
    }
    BroadcastPushForm<ReadyLivePanel>(kReadyPanel);
}

// Asks the server to start the registered live; the room is created only in the success answer.
// The serial is read but not raised, so a refresh in between makes that answer stale.
void BroadcastLiveFacade::PostStartLive() {
    if (!registerInfo)
        return;
    unsigned serial = m_register;
    // Copied because a refresh may replace registerInfo before the answer comes.
    std::string liveId = registerInfo->liveId;
    WorkAPI::PoatStartLive(liveId, "",
                           {this,
                            [this, serial, liveId](const Json&) {
                                if (serial != m_register || m_left)
                                    return;
                                BroadcastSay("live " + liveId + " started");
                                broadcastState = BroadcastStates::LiveStarted;
                                isLiveStarted = true;
                                if (auto* ctrl = LiveCommunicationCtrl::Instance())
                                    ctrl->OnCreateRoom(liveId, false);
                            }},
                           {this, [this](const std::string& message) {
                                BroadcastSay("the start was refused: " + message);
                                ZAVCommonTipView::OpenTipViewWithText(
                                    "live_startlive_fail",
                                    [] { LiveFacade::GetInstance()->CloseLiveScene(); }, true);
                                engine::Ref<BroadcastLiveFacade> self(this);
                                // The room is left after 2 seconds without waiting for the tip's
                                // callback; if the anchor has left by then, m_left makes the call
                                // do nothing.
                                engine::Tweens::DelayedCall(
                                    kCloseAfterFailedStart,
                                    [self] {
                                        if (self)
                                            self->CloseLiveRoom();
                                    },
                                    this);
                            }});
}

void BroadcastLiveFacade::LiveEnd() {
    // Set first, so that a late OnLivePlayStart returns at once and cannot bring the ready form
    // back.
    broadcastState = BroadcastStates::LiveEnded;
    CancelPoll();
    if (auto* player = LiveMediaController::Instance()) {
        player->LivePause();
        player->AdjustAudioVolume(0);
    }
    // the live's controls go with the live: nothing is paused or moderated after its end
    if (auto* ctrl = LiveCommunicationCtrl::Instance(); ctrl && ctrl->commuViwe)
        ctrl->commuViwe->Hiding();
    auto* form = BroadcastPushForm<LiveBroadcastEndPanel>(kEndPanel);
    // The loading view stays until ShowDataPanel gets the statistics.
    if (form)
        form->Showloading();
    if (!registerInfo)
        return;
    std::string liveId = registerInfo->liveId;
    engine::Ref<LiveBroadcastEndPanel> end(form);
    WorkAPI::GetLiveEndData(
        liveId, "",
        {this,
         [end](const LiveEndInfo& info) {
             if (end)
                 end->ShowDataPanel(info);
             // Sent even when the end form is already closed. The first value is the length in
             // seconds: 1000 to 4600 gives "3600".
             EventDotManager::main().Dot(EventDot::live_broadcast, {std::to_string(info.endAt - info.startAt),
                                                                    ZAVUserSessionManager::CurUser().userId});
         }},
        {this, [](const std::string& message) { BroadcastSay("no statistics: " + message); }});
}

// Reached from the back buttons, the log-out notice, a failed start and a stopped held live,
// possibly more than one of them; m_left lets only the first through.
void BroadcastLiveFacade::CloseLiveRoom() {
    if (m_left)
        return;
    m_left = true;
    CancelPoll();
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut,
                                              SessionAction::Of(this, &BroadcastLiveFacade::CloseLiveRoom));
    BroadcastSay("leaving the anchor scene");
    // Captures nothing, so it can run after the turn to portrait even if this facade is gone. The
    // handler is added before LoadScene so that it cannot miss the load.
    auto leave = [] {
        OpenUserCentreWhenLoaded();
        engine::SceneManager::LoadScene(AppConfig::ShortVideoScene);
    };
    // on the phone the feed comes back under the portrait user centre; a headset has no panel to turn for
    if (PanelManager::instence())
        HomeFacade::instence().SetOrientationPortrait(leave);
    else
        leave();
}

std::string BroadcastChangeTime(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    // Each remainder feeds the next smaller unit: 90061 gives 1 day, 1 hour, 1 minute and 1
    // second. Units below the largest are printed even when zero, so 3600 reads "1小时0分钟0秒"; a
    // negative length counts as 0.
    std::int64_t d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    auto n = [](std::int64_t v) { return std::to_string(v); };
    if (d > 0)
        return n(d) + "天" + n(h) + "小时" + n(m) + "分钟" + n(s) + "秒";
    if (h > 0)
        return n(h) + "小时" + n(m) + "分钟" + n(s) + "秒";
    if (m > 0)
        return n(m) + "分钟" + n(s) + "秒";
    return n(s) + "秒";
}

// Takes seconds since the epoch. Only clock times are shown, so a live over midnight may read
// "23:50:00-00:10:00,共20分钟0秒"; the length comes from the difference of the two and not from the
// clock texts.
std::string BroadcastTimeConvert(std::int64_t startAt, std::int64_t endAt) {
    auto clock = [](std::int64_t at) {
        std::time_t t = static_cast<std::time_t>(at);
        std::tm local{};
        localtime_r(&t, &local);
        char buf[16];
        std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
        return std::string(buf);
    };
    return clock(startAt) + "-" + clock(endAt) + ",共" + BroadcastChangeTime(endAt - startAt);
}

} // namespace vr

/*
 * Runs the anchor's menu during a live: likes, chat, online count, pausing and closing. Awake
 * subscribes to the room controller's events, Start binds the buttons, and Refresh redraws
 * everything from the controller's present state. Requests go through LiveCommunicationCtrl, and
 * the view changes when they are answered. The like count is the one figure kept here, fed both by
 * gift events and by the server's total. Closing the live hands over to
 * BroadcastLiveFacade::LiveEnd.
 */
#include "live/anchor/LiveAnchorMainMenuPanel.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEntry.h"
#include "live/anchor/BroadcastLiveFacade.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

namespace vr {

ENGINE_COMPONENT(LiveAnchorMainMenuPanel)

namespace {
LiveCommunicationCtrl* AnchorMenuCtrl() {
    return LiveCommunicationCtrl::Instance();
}

// Gives the first text entry among the object's own components; children are not searched, and a
// null object gives null.
engine::TextEntry* AnchorMenuEntry(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    for (auto& c : object->components())
        if (auto* entry = dynamic_cast<engine::TextEntry*>(c.get()))
            return entry;
    return nullptr;
}
} // namespace

void LiveAnchorMainMenuPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Fixed;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    // Nearly every method works through this group, so it is fetched before the events below can
    // call any of them.
    group = IGroup::Get(sceneObject());
    if (auto* ctrl = AnchorMenuCtrl()) {
        m_giftId = ctrl->someoneSendGift.Add(
            this, [this](const WebSocketProtocol::GiftData& g) { SomeoneSendGift(g); });
        // The like total is asked for again whenever the socket reports ready, which picks up
        // likes that came in while it was not.
        m_readyId = ctrl->onWebSocketReady.Add(this, [this] { UpdateLikeNum(); });
        m_chatId =
            ctrl->onReceiveChatMsg.Add(this, [this](const WebSocketProtocol::ChatMsg&) { ShowChatLines(); });
        m_membersId = ctrl->onResetMembers.Add(this, [this] { ShowOnlineCount(); });
        m_enterId =
            ctrl->onMemberEnter.Add(this, [this](const WebSocketProtocol::Member&) { ShowOnlineCount(); });
        m_removeId = ctrl->onRemoveMember.Add(this, [this](const std::string&) { ShowOnlineCount(); });
    }
}

// The handlers capture this panel, so each is removed by the id its Add returned.
void LiveAnchorMainMenuPanel::OnDestroy() {
    if (auto* ctrl = AnchorMenuCtrl()) {
        ctrl->someoneSendGift.Remove(m_giftId);
        ctrl->onWebSocketReady.Remove(m_readyId);
        ctrl->onReceiveChatMsg.Remove(m_chatId);
        ctrl->onResetMembers.Remove(m_membersId);
        ctrl->onMemberEnter.Remove(m_enterId);
        ctrl->onRemoveMember.Remove(m_removeId);
    }
}

void LiveAnchorMainMenuPanel::Refresh() {
    SetAnchorInfo();
    UpdateLikeNum();
    auto* ctrl = AnchorMenuCtrl();
    SwitchPauseState(ctrl && ctrl->RoomOnCreateWithPause());
    ShowChatLines();
    ShowOnlineCount();
}

void LiveAnchorMainMenuPanel::OnEnable() {
    // The first enabling comes before Start, when the buttons are unbound and the overlays not yet
    // hidden; Start does that first refresh itself.
    if (m_started)
        Refresh();
}

void LiveAnchorMainMenuPanel::Start() {
    m_started = true;
    group->SetButtonClick(
        "Pause", [this] { PauseOrContinueLive(); }, true);
    group->SetButtonClick(
        "Manage", [this] { ShowManageUI(); }, true);
    group->SetButtonClick(
        "Close", [this] { CloseLive(); }, true);
    group->SetButtonClick(
        "Online",
        [] {
            if (auto* ui = UIManager::GetInstance())
                if (auto* form = ui->CreateUiForm(kOnlinePanel))
                    form->Push();
        },
        true);
    // The overlays are hidden before Refresh, because Refresh may show the pause mask again for a
    // room created paused.
    group->SetItemActive("ExitAsk", false);
    group->SetItemActive("PauseMask", false);
    group->SetItemActive("PauseTag", false);
    Refresh();
    if (auto* entry = AnchorMenuEntry(group->Get("ChatInput")))
        entry->onEndEdit.Add(this, [this](std::string text) { SendChatMsg(text); });
}

void LiveAnchorMainMenuPanel::SetAnchorInfo() {
    SetTotalLikeText();
    const User& me = ZAVUserSessionManager::CurUser();
    if (auto* head = group->Get<engine::RawImage>("Head"))
        NetTexture::Create(head, ZAVCommonImageUnit::GetHeadImageUrl(
                                     me.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    if (auto* name = group->Get<engine::Text>("Name"))
        TextExtension::SetTextWithEllipsis(name, TextExtension::EscapeRichText(me.nickName), 5);
    group->SetButtonClick(
        "AnchorInfo", [this] { OpenAnchorDetail(); }, true);
}

// Asks for the total of gift type 1, the type SomeoneSendGift counts as likes. The answer may come
// after the panel is gone, hence the weak reference.
void LiveAnchorMainMenuPanel::UpdateLikeNum() {
    auto* ctrl = AnchorMenuCtrl();
    if (!ctrl)
        return;
    engine::Ref<LiveAnchorMainMenuPanel> self(this);
    ctrl->RequestRoomGiftNum(1, [self](const LiveLike& like) {
        // the count only grows: an answer below what the room's like events already gave is old
        if (!self || like.likeNum <= self->totaLikeCount)
            return;
        self->totaLikeCount = like.likeNum;
        self->SetTotalLikeText();
    });
}

void LiveAnchorMainMenuPanel::SetTotalLikeText() {
    std::string count = std::to_string(totaLikeCount);
    // Without a translation the bare number is shown.
    group->SetKerluneDoviText(
        "LikeNum", LauguageMgr::GetInstance().ShowText("anchor_like_count", {count}).value_or(count));
}

void LiveAnchorMainMenuPanel::SwitchPauseState(bool paused) {
    group->SetItemActive("PauseMask", paused);
    group->SetItemActive("PauseTag", paused);
}

void LiveAnchorMainMenuPanel::PauseOrContinueLive() {
    auto* ctrl = AnchorMenuCtrl();
    if (!ctrl)
        return;
    engine::Ref<LiveAnchorMainMenuPanel> self(this);
    // The visible PauseTag is itself the pause state; there is no separate flag. It changes only
    // in the callbacks, so until a request is answered the menu keeps showing the old state.
    if (group->IsItemActive("PauseTag"))
        ctrl->RequestResumeLive([self] {
            if (self)
                self->SwitchPauseState(false);
        });
    else
        ctrl->RequestPauseLive([self] {
            if (self)
                self->SwitchPauseState(true);
        });
}

void LiveAnchorMainMenuPanel::ShowManageUI() {
    if (auto* ui = UIManager::GetInstance())
        if (auto* form = ui->CreateUiForm(kManagePanel))
            form->Push();
}

// Only opens the question; the live goes on until Sure is clicked and the close is answered.
void LiveAnchorMainMenuPanel::CloseLive() {
    group->SetItemActive("ExitAsk", true);
    group->SetButtonClick(
        "ExitAsk.Cancel", [this] { group->SetItemActive("ExitAsk", false); }, true);
    group->SetButtonClick(
        "ExitAsk.Sure",
        [this] {
            auto* ctrl = AnchorMenuCtrl();
            if (!ctrl)
                return;
            engine::Ref<LiveAnchorMainMenuPanel> self(this);
            ctrl->RequestCloseLive(ctrl->currentLiveId, [self](const WebSocketProtocol::CloseLive&) {
                if (self)
                    self->group->SetItemActive("ExitAsk", false);
                // Outside the check on the panel, so the live is ended and its statistics shown
                // even if this menu has gone before the answer.
                if (auto* facade = BroadcastLiveFacade::GetInstence())
                    facade->LiveEnd();
            });
        },
        true);
}

void LiveAnchorMainMenuPanel::SendChatMsg(const std::string& text) {
    // Ending an edit with nothing typed sends nothing.
    if (text.empty())
        return;
    if (auto* ctrl = AnchorMenuCtrl())
        ctrl->RequsetSendChatMsg(text, nullptr);
    if (auto* entry = AnchorMenuEntry(group->Get("ChatInput")))
        entry->SetText("");
}

void LiveAnchorMainMenuPanel::SomeoneSendGift(const WebSocketProtocol::GiftData& gift) {
    if (gift.giftType != 1)
        return;
    // Adds at once instead of asking the server: 10 likes and a gift of 3 give 13, and an answer
    // of 12 requested earlier is then dropped by UpdateLikeNum.
    totaLikeCount += gift.total;
    SetTotalLikeText();
}

void LiveAnchorMainMenuPanel::OpenAnchorDetail() {
    if (auto* ctrl = AnchorMenuCtrl())
        ctrl->OpenLiveUserInfoPanel("");
}

// Rebuilds the whole label from the controller's stored messages at each new one, so nothing has
// to be trimmed here.
void LiveAnchorMainMenuPanel::ShowChatLines() {
    auto* ctrl = AnchorMenuCtrl();
    auto* label = group->Get<engine::Text>("ChatLines");
    if (!ctrl || !label)
        return;
    std::string text;
    int n = ctrl->GetChatMsgLen();
    // Takes the newest lines, oldest of them first. With a limit of 5, 12 messages give indexes 7
    // to 11, and 3 messages start at 0 because max stops the start from going negative.
    for (int i = std::max(0, n - kChatLinesShown); i < n; ++i)
        if (const auto* line = ctrl->GetChatMsg(i))
            text += (text.empty() ? "" : "\n") + TextExtension::EscapeRichText(line->nickname) + ": " +
                    TextExtension::EscapeRichText(line->msg);
    label->SetText(text);
}

void LiveAnchorMainMenuPanel::ShowOnlineCount() {
    auto* ctrl = AnchorMenuCtrl();
    if (!ctrl)
        return;
    // Read anew from the controller at every reset, entry or removal; counting up and down here
    // could drift from the room's own number.
    std::string count = std::to_string(ctrl->TotalOnlineCount());
    group->SetKerluneDoviText("OnlineNum",
                              LauguageMgr::GetInstance().ShowText("online_count", {count}).value_or(count));
}

} // namespace vr

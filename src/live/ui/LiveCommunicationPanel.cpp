/*
 * Shows a live room over the video: chat rows, member heads, online count, tip line, and the
 * input, like and gift buttons. LiveCommunicationCtrl holds the room's data. Awake finds the named
 * children and then binds the controller; from there each room event redraws the part it touches
 * from the controller's current state, and Display redraws all the parts when the form is shown.
 * User actions go the other way, as requests to the controller or as further forms pushed on
 * UIManager.
 */
#include "live/ui/LiveCommunicationPanel.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "live/ui/LiveGiftPanel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVSendBarragePanel.h"
#include "player/vr/XRControllerButtonWatcher.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/ChatListHelper.h"
#include "widgets/IGroup.h"
#include "widgets/ItemListHelper.h"
#include "widgets/TextExtension.h"
#include "widgets/TextLink.h"
#include "widgets/images/FrameAnimation.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(LiveCommunicationPanel)

namespace {
constexpr double kLikeReplaySeconds = 0.8;

// Falls back to the id itself when there is no text for it, so a missing translation shows as its
// key instead of an empty label.
std::string Local(const std::string& id, const std::vector<TextArg>& args = {}) {
    return LauguageMgr::GetInstance().ShowText(id, args).value_or(id);
}
} // namespace

// Bind comes last because the handlers it registers use group, tipText and chatList, which are
// looked up first. Children absent from the layout are tolerated: the methods that use them test
// for null.
void LiveCommunicationPanel::Awake() {
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
    group = IGroup::Get(sceneObject());
    // The callbacks are held by other objects that may outlive this form, so they capture a Ref
    // and test it before the call.
    engine::Ref<LiveCommunicationPanel> self(this);
    auto bind = [&](const char* key, void (LiveCommunicationPanel::*action)()) {
        group->SetButtonClick(
            key,
            [self, action] {
                if (self)
                    ((*self).*action)();
            },
            true);
    };
    bind("Detail", &LiveCommunicationPanel::OpenMemberDetailListPanel);
    bind("Online", &LiveCommunicationPanel::OpenOnlineMemberListPanel);
    bind("Input", &LiveCommunicationPanel::OpenTextInputPanel);
    bind("Voice", &LiveCommunicationPanel::OpenVoiceInputPanel);
    bind("Like", &LiveCommunicationPanel::OnClikeLike);
    bind("Gift", &LiveCommunicationPanel::OpenGiftList);
    tipText = group->Get<engine::Text>("TipText");
    if (auto* list = group->Get("ChatList")) {
        chatList = ChatListHelper::Get(list);
        chatList->Init(
            {this, [this](engine::SceneObject* row, int i) { SetChatMsg(row, i); }},
            [](int i) { return GetItemKey(i); }, 200);
    }
    if (auto* watcher = group->Get<XRControllerButtonWatcher>("PrimaryButton"))
        watcher->OnInputUp = [self] {
            if (self)
                self->OpenInputPanel();
        };
    Bind(LiveCommunicationCtrl::Instance());
}

// A null controller changes nothing. Apart from chat, the handlers ignore the event's arguments
// and read the controller again, so it must have updated its own state before it raises an event.
void LiveCommunicationPanel::Bind(LiveCommunicationCtrl* ctrl) {
    if (!ctrl)
        return;
    m_ctrl = ctrl;
    ctrl->onMemberEnter.Add(this, [this](const LiveCommunicationCtrl::Member&) {
        SetMemberList();
        SetTipText();
    });
    ctrl->onRemoveMember.Add(this, [this](const std::string&) { SetMemberList(); });
    ctrl->onResetMembers.Add(this, [this] { SetMemberList(); });
    ctrl->someoneSendGift.Add(this, [this](const LiveCommunicationCtrl::GiftData&) { SetTipText(); });
    ctrl->someoneLikeAnchor.Add(this, [this](const std::string&) { SetTipText(); });
    ctrl->onReceiveChatMsg.Add(this,
                               [this](const LiveCommunicationCtrl::ChatMsg& m) { OnReceiveChatMsg(m); });
    ctrl->onCloseView.Add(this, [this] { CloseUIForm(); });
}

void LiveCommunicationPanel::OnDestroy() {
    // the controller's events skip listeners whose owner is gone; a pending like burst dies with the form
    sendLikeRequest.Kill();
}

// Without a controller this is false, so an unbound panel is treated as a viewer's.
bool LiveCommunicationPanel::IsAnchorOverlay() const {
    return m_ctrl && !m_ctrl->IsViewrClient();
}

// A viewer who has set CommuSwitch to something other than 1 gets no panel: the return comes
// before the base class shows the form. The anchor's overlay ignores the setting, and an unset one
// counts as 1.
void LiveCommunicationPanel::Display() {
    if (!IsAnchorOverlay() && engine::Settings::GetInt("CommuSwitch", 1) != 1)
        return;
    BaseUIForm::Display();
    SetMemberList();
    SetChatList();
    SetTipText();
}

void LiveCommunicationPanel::SetMemberList() {
    auto* list = group ? group->Get("List") : nullptr;
    if (!m_ctrl || !list)
        return;
    int count = std::min(kMaxHeads, m_ctrl->GetFirstPageMemberCount());
    if (!memberListHelper)
        memberListHelper = ItemListHelper::Get(list);
    // The item callback is handed over once, on the first call; later calls only pass a new count.
    // That works because the callback captures no member data and asks the controller at the time
    // an item is filled.
    if (!m_headsStarted) {
        m_headsStarted = true;
        memberListHelper->StartCreate(
            count,
            {this,
             [this](engine::SceneObject* item, int index) {
                 const auto* member = m_ctrl ? m_ctrl->GetFirstPageMemberByIndex(index) : nullptr;
                 // An index without a member hides its item; the SetActive(true) below brings the
                 // same item back when it is used again.
                 if (!member) {
                     item->SetActive(false);
                     return;
                 }
                 item->SetActive(true);
                 item->SetName(member->userId);
                 auto* head = item->GetComponentInChildren<engine::RawImage>(true);
                 if (head && !member->avatar.empty())
                     NetTexture::Create(head, ZAVCommonImageUnit::GetHeadImageUrl(
                                                  member->avatar, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
             }},
            nullptr);
    } else {
        memberListHelper->Refresh(count);
    }
    SetOnlineCount();
}

void LiveCommunicationPanel::SetOnlineCount() {
    if (!m_ctrl || !group)
        return;
    // This is the room's total, which can exceed the number of heads shown, since those stop at
    // kMaxHeads and come from the first page only. A layout may have the worded label, the bare
    // number, both or neither.
    int n = m_ctrl->TotalOnlineCount();
    if (auto* count = group->Get<engine::Text>("Count"))
        count->SetText(Local("online_count", {n}));
    if (auto* bare = group->Get<engine::Text>("OnlineNum"))
        bare->SetText(std::to_string(n));
}

void LiveCommunicationPanel::SetChatList() {
    if (!m_ctrl || !chatList)
        return;
    // Row 0 is the notice, so line n sits in row n and the row count is one more than the lines:
    // 30 lines make rows 0 to 30, a count of 31, and the first argument is 21, nine rows above the
    // last.
    int lines = ChatLines();
    chatList->Refresh(lines - 9, lines + 1, true);
}

int LiveCommunicationPanel::ChatLines() const {
    // rows count every line of the room, the dropped ones too, so a dropped line never shifts the rows on
    // screen
    return m_ctrl ? m_ctrl->ChatMsgDropped() + m_ctrl->GetChatMsgLen() : 0;
}

// The notice row has a key of its own, and SetChatMsg leaves that row untouched.
std::string LiveCommunicationPanel::GetItemKey(int row) {
    return row == 0 ? "Notice" : "Item";
}

// The sender's name becomes a link that carries the user id. The message is escaped so that tags
// typed into it show as text instead of styling the row.
std::string LiveCommunicationPanel::ChatRowText(const LiveCommunicationCtrl::ChatMsg& msg) {
    std::string name = TextLink::GetLinkText(msg.userId, msg.nickname + ":", "8ce7ff");
    return Local("sb_send_msg", {name, TextExtension::EscapeRichText(msg.msg)});
}

void LiveCommunicationPanel::SetChatMsg(engine::SceneObject* row, int index) {
    if (index == 0 || !m_ctrl)
        return;
    // Turns a row back into an index of the kept messages. With 50 lines dropped, row 51 reads
    // index 0, the oldest one kept, while rows 1 to 50 give negative indexes.
    const auto* msg = m_ctrl->GetChatMsg(index - 1 - m_ctrl->ChatMsgDropped());
    auto* label = row ? row->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (!label)
        return;
    // a line dropped from the room's memory leaves its row empty
    label->SetText(msg ? ChatRowText(*msg) : std::string());
    // a viewer's names stay inert; the anchor's overlay opens the user's card
    TextLink::Get(label)->SetClickLinkEvent(nullptr);
}

// The controller has already stored the message when this runs, so lines includes it. For the 12th
// line the previous last row is 11, the count becomes 13 and the list moves to row 12. A user who
// has scrolled up to read is not pulled down, unless the line is their own. The follow decision is
// taken before UpdateCount, while the list still stands as it did before the new row.
void LiveCommunicationPanel::OnReceiveChatMsg(const LiveCommunicationCtrl::ChatMsg& msg) {
    if (!chatList || !m_ctrl)
        return;
    int lines = ChatLines();
    // a list already gliding to the previous last row follows on, so a burst of lines in one frame is
    // followed
    bool follow = lines >= 1 && (ZAVUserSessionManager::IsMySelf(msg.userId) ||
                                 chatList->ItemInsideView(lines - 1) || chatList->moveIndex == lines - 1);
    chatList->UpdateCount(lines + 1);
    if (lines + 1 > 1 && follow)
        chatList->MoveTo(lines);
}

void LiveCommunicationPanel::OpenInputPanel() {
    if (m_ctrl && m_ctrl->BeSilenced()) {
        ZAVCommonTipView::OpenTipViewWithText("live_be_silence_tip", nullptr, true);
        return;
    }
    auto* ui = UIManager::GetInstance();
    // Null when there is no manager, no form was created or the form is of another class; all
    // three end quietly below.
    auto* form = dynamic_cast<ZAVSendBarragePanel*>(ui ? ui->CreateUiForm(PanelName::ZAV_SEND_BARRAGE_PANEL)
                                                       : nullptr);
    if (!form)
        return;
    engine::Ref<LiveCommunicationPanel> self(this);
    // The callback and the character limit are set before Push, so the form has both by the time
    // it is shown.
    form->sendResault = [self](const std::string& text) {
        if (self)
            self->SendChatMsg(text);
    };
    form->characterLimit = kChatCharacterLimit;
    ui->Push(form);
}

void LiveCommunicationPanel::SendChatMsg(const std::string& text) {
    if (!m_ctrl)
        return;
    // Checked again although OpenInputPanel did so, because the user can be silenced while typing.
    if (m_ctrl->BeSilenced()) {
        ZAVCommonTipView::OpenTipViewWithText("live_be_silence_tip", nullptr, true);
        return;
    }
    // the line itself comes back over the room's socket
    m_ctrl->RequsetSendChatMsg(text, nullptr);
}

// Gathers quick taps into one request: each tap kills the pending call and starts the wait of
// kBurstSeconds anew, so seven quick taps show +7 and send a single request for 7 after the last.
void LiveCommunicationPanel::OnClikeLike() {
    ++likeClickCount;
    sendLikeRequest.Kill();
    engine::Ref<LiveCommunicationPanel> self(this);
    sendLikeRequest = engine::Tweens::DelayedCall(
        kBurstSeconds,
        [self] {
            if (self)
                self->SendLikeRequest();
        },
        this);
    if (auto* count = group ? group->Get<engine::Text>("LikeCount") : nullptr)
        count->SetText("+" + std::to_string(likeClickCount));
    PlayLikeEffect();
}

// Taps closer than kLikeReplaySeconds to the last effect played are counted but start no new one.
// Taps at 0, 0.5 and 0.9 seconds play it at 0 and 0.9, since the skipped tap does not move
// likeEffectPlayTime.
void LiveCommunicationPanel::PlayLikeEffect() {
    double now = engine::Time::realtimeSinceStartup();
    auto* like = group ? group->Get("Like") : nullptr;
    bool replay = now - likeEffectPlayTime >= kLikeReplaySeconds;
    if (like && replay) {
        // The button jumps to 1.25 and shrinks back within 0.3 seconds, well before the next
        // replay is allowed.
        like->transform().SetLocalScale({1.25f, 1.25f, 1});
        engine::Tweens::Kill(like);
        engine::Tweens::Scale(like->transform(), engine::Vec3{1, 1, 1}, 0.3);
    }
    if (!replay)
        return;
    likeEffectPlayTime = now;
    auto* effect = group->Get("LikeEffect");
    if (!effect)
        return;
    if (!effect->activeSelf())
        effect->SetActive(true);
    // The effect hides itself when its clip ends, or after kLikeReplaySeconds if it has no
    // FrameAnimation. It may be destroyed before then, hence the Ref.
    engine::Ref<engine::SceneObject> shown(effect);
    if (auto* clip = effect->GetComponent<FrameAnimation>())
        clip->Play(0, [shown] {
            if (shown)
                shown->SetActive(false);
        });
    else
        engine::Tweens::DelayedCall(
            kLikeReplaySeconds,
            [shown] {
                if (shown)
                    shown->SetActive(false);
            },
            effect);
}

void LiveCommunicationPanel::SendLikeRequest() {
    int taps = likeClickCount;
    // Cleared before the request goes out, so later taps start a new burst from 1. Without a
    // controller the gathered taps are dropped.
    likeClickCount = 0;
    // Likes travel as a gift of type 1, with the number of taps as the amount.
    if (m_ctrl && taps > 0)
        m_ctrl->RequsetSendGift(1, taps, nullptr, 0);
}

void LiveCommunicationPanel::OpenMemberDetailListPanel() {
    if (auto* ui = UIManager::GetInstance())
        if (auto* form = ui->CreateUiForm("LiveCommu/LiveMemberListPanel"))
            ui->Push(form);
}

void LiveCommunicationPanel::OpenOnlineMemberListPanel() {
    if (auto* ui = UIManager::GetInstance())
        if (auto* form = ui->CreateUiForm("LiveCommu/LiveOnlineMemberListPanel"))
            ui->Push(form);
}

// Works as a toggle: the first press creates and remembers the gift form, and a press while it is
// remembered closes and forgets it, so the one after that creates a new form.
void LiveCommunicationPanel::OpenGiftList() {
    auto* ui = UIManager::GetInstance();
    if (!ui)
        return;
    if (!giftListView) {
        BaseUIForm* form = ui->CreateUiForm(kGiftPanel);
        if (!form)
            return;
        giftListView = form;
        ui->Push(form);
        return;
    }
    giftListView->CloseUIForm();
    giftListView = nullptr;
}

// An empty tip hides the label's parent, and whatever surrounds the text there goes with it; the
// old text stays in the hidden label until the next tip replaces it.
void LiveCommunicationPanel::SetTipText() {
    if (!tipText || !m_ctrl)
        return;
    const std::string& tip = m_ctrl->LastTipContent();
    if (auto* parent = tipText->sceneObject()->parent())
        parent->SetActive(!tip.empty());
    if (!tip.empty())
        tipText->SetText(tip);
}

} // namespace vr

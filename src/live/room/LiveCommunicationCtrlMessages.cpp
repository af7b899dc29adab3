// The room's socket messages: one handler per command, each for this room's messages only.
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/socket/IWebSocket.h"
#include "live/ui/LiveGiftEffectView.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/TextLink.h"

#include <algorithm>

namespace vr {

using namespace WebSocketProtocol;

std::string LiveCommunicationCtrl::Link(const std::string& userId, const std::string& nickname,
                                        const std::string& colour) {
    return TextLink::GetLinkText(userId, nickname, colour);
}

namespace {

// A text id the language tables do not know is shown as the id itself, so a line or tip is not
// lost for want of a text.
std::string Text(const std::string& id, const std::vector<TextArg>& args) {
    return LauguageMgr::GetInstance().ShowText(id, args).value_or(id);
}

} // namespace

void LiveCommunicationCtrl::AddChatMsg(const ChatMsg& line) {
    chatMsgList.push_back(line);
    // A long evening's chat would otherwise grow without end; the overlay never shows more than the last
    // lines.
    if (chatMsgList.size() > kMaxChatLines) {
        size_t drop = chatMsgList.size() - kMaxChatLines;
        chatMsgList.erase(chatMsgList.begin(), chatMsgList.begin() + static_cast<long>(drop));
        m_chatDropped += static_cast<int>(drop);
    }
    // The listeners get a copy, since a reference into the vector would dangle if one of them
    // added a line and the storage moved.
    ChatMsg copy = chatMsgList.back();
    onReceiveChatMsg.Invoke(copy);
}

// The rule behind RequsetSendGift. Type 1 needs no catalogue entry, so 500 of them pass; another
// type with an unknown giftId is refused whatever the count, and with a PurchaseLimit other than 0
// the count must stand in giftQuantity.
bool LiveCommunicationCtrl::IsAllowedGiftCount(int giftType, int giftId, int count) const {
    if (count < 1)
        return false;
    if (giftType == 1)
        return true;
    const GiftModel* gift = GetGift(giftId);
    if (!gift)
        return false;
    // a gift sold in fixed counts goes in one of them only
    return gift->PurchaseLimit == 0 ||
           std::find(giftQuantity.begin(), giftQuantity.end(), count) != giftQuantity.end();
}

// An empty id counts as this room's, so a message that names no room is handled rather than
// ignored.
bool LiveCommunicationCtrl::IsLegal(const std::string& roomId) const {
    if (roomId.empty() || roomId == currentLiveId)
        return true;
    engine::Log::Info("[LiveRoom]: a message for room " + roomId + " ignored in " + currentLiveId);
    return false;
}

void LiveCommunicationCtrl::RegisterMessageHandlers() {
    // Each handler runs for this controller while it exists: the listener is keyed by it and dropped with it.
    const void* me = this;
    IWebSocket::AddMsgListener<WSEnter>(WSCMD::Enter, me, [this](const WSEnter& m) {
        if (!IsLegal(m.roomId))
            return;
        const Member& member = m.msgBody.body;
        // Someone already listed only has the data refreshed; being announced twice must not list
        // or count that person again.
        if (auto it = memberDatas.find(member.userId); it != memberDatas.end()) {
            it->second = member;
        } else {
            // Only the first page is kept here. The sixteenth person to enter raises the total and
            // is announced, but gets no entry in members or memberDatas, which are filled
            // together.
            if (static_cast<int>(members.size()) < MEMBER_PAGE_ITEM_COUNT) {
                members.push_back(member.userId);
                memberDatas[member.userId] = member;
            }
            ++totalMemberCount;
        }
        // Set before the event, so that a listener reading LastTipContent finds the text of this
        // entry.
        lastTipContent = Text("enter_live_room", {Link(member.userId, member.nickname)});
        onMemberEnter.Invoke(member);
    });
    IWebSocket::AddMsgListener<WSExit>(WSCMD::Exit, me, [this](const WSExit& m) {
        if (IsLegal(m.roomId))
            RemoveUser(m.msgBody.body.userId);
    });
    IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, me, [this](const WSChat& m) {
        if (!IsLegal(m.roomId))
            return;
        AddChatMsg(m.msgBody.body);
    });
    IWebSocket::AddMsgListener<WSGift>(WSCMD::Gift, me, [this](const WSGift& m) {
        if (!IsLegal(m.roomId))
            return;
        const GiftData& gift = m.msgBody.body;
        // Type 1 is a passing tip only. Other types become a chat line, which needs the name from
        // the catalogue: an unknown gift gives neither line nor effect, yet someoneSendGift still
        // reports it.
        if (gift.giftType == 1) {
            lastTipContent = Text("sb_send_gift_1", {Link(gift.sender, gift.senderNickname, "8ce7ff"),
                                                     std::to_string(gift.total)});
        } else if (const GiftModel* model = GetGift(gift.giftsId)) {
            ChatMsg line{gift.sender, gift.senderNickname, Text("sb_send_gift_2", {model->Name, gift.total})};
            AddChatMsg(line);
            // A missing setting counts as 1, effects on. With effects off, the viewer still sees
            // those of the gifts he sent himself.
            if (engine::Settings::GetInt("LiveGiftEffect", 1) == 1 ||
                ZAVUserSessionManager::IsMySelf(gift.sender))
                LiveGiftEffectView::Add(*model, gift.total);
        }
        someoneSendGift.Invoke(gift);
    });
    IWebSocket::AddMsgListener<WSLike>(WSCMD::Like, me, [this](const WSLike& m) {
        if (!IsLegal(m.roomId))
            return;
        lastTipContent = Text("sb_like_anchor", {Link(m.msgBody.body.follower, m.msgBody.body.nickname)});
        someoneLikeAnchor.Invoke(m.msgBody.body.nickname);
    });
    // Shared by blocking and kicking out, which differ in the tip alone. The two listeners hold
    // their own copies of it, as this local is gone when registration returns.
    auto manage = [this](const WSUserManage& m, const char* tip) {
        if (!IsLegal(m.roomId))
            return;
        // The viewer himself is told and asked to leave the scene; anyone else just drops off the
        // list.
        if (ZAVUserSessionManager::IsMySelf(m.msgBody.body.userId))
            ShowStandingTip(tip, true);
        else
            RemoveUser(m.msgBody.body.userId);
    };
    IWebSocket::AddMsgListener<WSUserManage>(
        WSCMD::BlockUser, me, [manage](const WSUserManage& m) { manage(m, "live_be_block_tip"); });
    IWebSocket::AddMsgListener<WSUserManage>(
        WSCMD::KickOut, me, [manage](const WSUserManage& m) { manage(m, "live_be_kickout_tip"); });
    IWebSocket::AddMsgListener<WSUserManage>(WSCMD::Silence, me, [this](const WSUserManage& m) {
        // Only the viewer's own muting matters here. He stays in the scene, so the second argument
        // is false.
        if (IsLegal(m.roomId) && ZAVUserSessionManager::IsMySelf(m.msgBody.body.userId)) {
            beSilenced = true;
            ShowStandingTip("live_be_silence_tip", false);
        }
    });
    IWebSocket::AddMsgListener<WSRoomState>(WSCMD::RoomState, me,
                                            [this](const WSRoomState& m) { OnRoomStateMsg(m); });
    IWebSocket::AddMsgListener<WSUserManage>(WSCMD::UnSilence, me, [this](const WSUserManage& m) {
        if (IsLegal(m.roomId) && ZAVUserSessionManager::IsMySelf(m.msgBody.body.userId))
            beSilenced = false;
    });
}

void LiveCommunicationCtrl::OnRoomStateMsg(const WSRoomState& m) {
    if (!IsLegal(m.roomId))
        return;
    // The action is a number from 1 to 5 and indexes the table below, so anything else must be
    // turned away first. Action 3 reads entry 2, Pause; 1 and 4 both mean Working.
    int action = m.msgBody.body.action;
    if (action < 1 || action > 5)
        return;
    static constexpr RoomState kStates[] = {RoomState::Working, RoomState::End, RoomState::Pause,
                                            RoomState::Working, RoomState::Reset};
    RoomState state = kStates[action - 1];
    engine::Log::Info("[LiveRoom]: room state " + std::string(RoomStateName(state)));
    // Called through a copy: the callback may set roomStateEvent anew, which would otherwise
    // destroy the function while it runs.
    auto event = roomStateEvent;
    // Only action 5, Reset, passes the message's text on; the other states come with an empty
    // string.
    if (event)
        event(state, action == 5 ? m.msgBody.body.msg : std::string());
    // Comes last, after the callback has heard of the end. An anchor's controller stays, as does
    // one without a callback.
    if (state == RoomState::End && event && isViewerClient)
        DestroySelf();
}

} // namespace vr

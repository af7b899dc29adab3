// The room requests the live panels make, and the read accessors of the room's tables.
#include "engine/core/Log.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "net/api/ApiRequest.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/analytics/EventDotManager.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

using namespace WebSocketProtocol;

namespace {

void Logged(const std::string& what, const std::string& message) {
    engine::Log::Info("[LiveRoom]: " + what + " failed: " + message);
}

// A request whose answer is not read: the callback on success, a log line on failure.
void Simple(LiveCommunicationCtrl* owner, bool post, const std::string& path, Json params,
            std::function<void()> callback) {
    // The callback is copied into the success delegate, so it outlives this call. On failure it is
    // not run: a panel that waits for it hears nothing.
    OnRequestSuccessDelegate<QHEmptyBody> ok{owner, [callback](const QHEmptyBody&) {
                                                 if (callback)
                                                     callback();
                                             }};
    OnRequestFailDelegate fail{owner, [path](const std::string& message) { Logged(path, message); }};
    if (post)
        ApiRequest::Post<QHEmptyBody>(path, std::move(params), std::move(ok), std::move(fail));
    else
        ApiRequest::Get<QHEmptyBody>(path, std::move(params), std::move(ok), std::move(fail));
}

} // namespace

// Reports back through end, true or false, once the server has answered; on failure the server's
// message is also shown to the user.
void LiveCommunicationCtrl::RequsetSendChatMsg(const std::string& content, std::function<void(bool)> end) {
    // Taken now and not in the answer, so that the event names the anchor the line was written to
    // even if the room has changed meanwhile.
    std::string host = LiveUserId();
    ApiRequest::Post<QHEmptyBody>(REQUEST_SEND_MSG, Json{{"liveId", currentLiveId}, {"message", content}},
                                  {this,
                                   [end, host](const QHEmptyBody&) {
                                       if (end)
                                           end(true);
                                       EventDotManager::main().Dot(EventDot::send_message_live, {host});
                                   }},
                                  {this,
                                   [end](const std::string& message) {
                                       if (end)
                                           end(false);
                                       ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
                                   }},
                                  true);
}

// Two checks come before the request, and each calls end(false) before this method returns. The
// caller must therefore have its state ready before calling, and not count on end coming later.
void LiveCommunicationCtrl::RequsetSendGift(int giftType, int count, std::function<void(bool)> end,
                                            int giftId) {
    // Type 1 is exempt: an anchor may send it in his own room, but no other gift.
    if (giftType != 1 && ZAVUserSessionManager::IsMySelf(LiveUserId())) {
        ZAVCommonTipView::OpenTipViewWithText("Cant_Send_Gift_To_Self", nullptr, true);
        if (end)
            end(false);
        return;
    }
    // Checked here so that a count the catalogue does not allow costs no request. For a gift sold
    // in fixed counts, with giftQuantity holding 1 and 10, a count of 5 stops here.
    if (!IsAllowedGiftCount(giftType, giftId, count)) {
        Logged("sending a gift", "a count of " + std::to_string(count) + " refused");
        ZAVCommonTipView::OpenTipViewWithText("live_gift_count_refused", nullptr, true);
        if (end)
            end(false);
        return;
    }
    ApiRequest::Post<QHEmptyBody>(REQUEST_SEND_GIFT,
                                  Json{{"liveId", currentLiveId},
                                       {"type", giftType},
                                       {"num", count},
                                       {"liveUserId", LiveUserId()},
                                       {"giftsId", giftId}},
                                  {this,
                                   [end](const QHEmptyBody&) {
                                       if (end)
                                           end(true);
                                   }},
                                  {this,
                                   [end](const std::string& message) {
                                       // Unlike a failed chat line, a failed gift shows no tip
                                       // from here; the caller learns of it by end(false) alone.
                                       Logged("sending a gift", message);
                                       if (end)
                                           end(false);
                                   }},
                                  true);
}

// The channel tells the server who asks: 1 from a viewer's controller, 0 from the anchor's. On
// failure the callback is not run, so a count shown before simply stays.
void LiveCommunicationCtrl::RequestRoomGiftNum(int type, std::function<void(const LiveLike&)> callback) {
    ApiRequest::Get<LiveLike>(
        REQUEST_ROOM_GIFT_NUM,
        Json{{"liveId", currentLiveId}, {"channel", isViewerClient ? 1 : 0}, {"type", type}},
        {this,
         [callback](const LiveLike& like) {
             if (callback)
                 callback(like);
         }},
        {this, [](const std::string& message) { Logged("the like count", message); }});
}

// The callback gets null when the request failed, which tells a failure from an empty page. The
// list it is given belongs to the answer and lasts only for the call, so a panel that wants to
// keep it must copy it.
void LiveCommunicationCtrl::RequestMemberList(int page,
                                              std::function<void(const std::vector<Member>*)> callback) {
    // a page of a room left since is neither counted nor listed in the room shown now
    unsigned room = m_roomSerial;
    ApiRequest::Get<LiveMemberList>(
        REQUEST_USER_LIST,
        Json{{"liveId", currentLiveId}, {"page", page}, {"pageCap", MEMBER_PAGE_ITEM_COUNT}},
        {this,
         [this, callback, room](const LiveMemberList& answer) {
             if (room != m_roomSerial)
                 return;
             // The server's total replaces the count kept by the enter and exit messages,
             // whichever page was asked for and even without a callback.
             totalMemberCount = answer.total;
             if (callback)
                 callback(&answer.list);
         }},
        {this, [this, callback, room](const std::string& message) {
             Logged("the audience page", message);
             // The failure of a room left since is logged but not passed on, or the panel would
             // take it for a failure of the room shown now.
             if (callback && room == m_roomSerial)
                 callback(nullptr);
         }});
}

// One method for both lists, as they differ in the path alone. A failure is only logged; the
// callback gets no empty list in its place, so it can read an empty one as nobody muted or
// blocked.
void LiveCommunicationCtrl::RequestLimitMemberList(bool muted,
                                                   std::function<void(const std::vector<Member>&)> callback) {
    // Remembered for the same reason as in RequestMemberList: a late answer must not fill the
    // panel of another room.
    unsigned room = m_roomSerial;
    ApiRequest::Get<LiveMemberList>(
        muted ? REQUEST_SILENCE_LIST : REQUEST_BLOCK_LIST, Json{{"liveId", currentLiveId}},
        {this,
         [this, callback, room](const LiveMemberList& answer) {
             if (callback && room == m_roomSerial)
                 callback(answer.list);
         }},
        {this, [](const std::string& message) { Logged("the muted or blocked list", message); }});
}

// Success does not touch the member tables here. The user goes from them when the room's KickOut
// message reaches the socket handler, which calls RemoveUser; blocking works the same way.
void LiveCommunicationCtrl::RequestKickOut(const std::string& userId, std::function<void()> callback) {
    Simple(this, true, REQUEST_KICK_OUT, Json{{"liveId", currentLiveId}, {"userId", userId}},
           std::move(callback));
}

void LiveCommunicationCtrl::RequestBlockUser(const std::string& userId, std::function<void()> callback) {
    Simple(this, true, REQUEST_BLOCK_USER, Json{{"liveId", currentLiveId}, {"userId", userId}},
           std::move(callback));
}

// Sends the user's id alone, whereas blocking also names the room.
void LiveCommunicationCtrl::RequestUnBlockUser(const std::string& userId, std::function<void()> callback) {
    Simple(this, true, REQUEST_UNBLOCK_USER, Json{{"userId", userId}}, std::move(callback));
}

// Muting and unmuting send the same parameters, so only the path is chosen here. This concerns
// another user; beSilenced is about the viewer himself and changes by socket messages.
void LiveCommunicationCtrl::RequestSwitchSilence(const std::string& userId, bool mute,
                                                 std::function<void()> callback) {
    Simple(this, true, mute ? REQUEST_SILENCE_USER : REQUEST_UNSILENCE_USER,
           Json{{"liveId", currentLiveId}, {"userId", userId}}, std::move(callback));
}

// The answer only runs the callback. The new state reaches roomStateEvent through the socket, as a
// RoomState message.
void LiveCommunicationCtrl::RequestPauseLive(std::function<void()> callback) {
    Simple(this, true, REQUEST_PAUSE_LIVE, Json{{"liveId", currentLiveId}}, std::move(callback));
}

void LiveCommunicationCtrl::RequestResumeLive(std::function<void()> callback) {
    Simple(this, true, REQUEST_CONTINUE_LIVE, Json{{"liveId", currentLiveId}}, std::move(callback));
}

// Takes the id as a parameter, so a room other than the current one can be ended too. The callback
// runs on success only; a failed request leaves just a log line.
void LiveCommunicationCtrl::RequestCloseLive(const std::string& liveId,
                                             std::function<void(const CloseLive&)> callback) {
    // Read before sending, as the room's data may be gone by the time the answer comes.
    std::string host = LiveUserId();
    ApiRequest::Post<CloseLive>(
        REQUEST_CLOSE_LIVE, Json{{"liveId", liveId}},
        {this,
         [callback, host](const CloseLive& answer) {
             if (callback)
                 callback(answer);
             // The event goes out only when the server marks this live as the day's first valid
             // one, and with or without a callback.
             if (answer.isFirstValidToday)
                 EventDotManager::main().Dot(EventDot::live_30, {host});
         }},
        {this, [](const std::string& message) { Logged("ending the live", message); }});
}

void LiveCommunicationCtrl::RequestCloseLive(std::function<void(const CloseLive&)> callback) {
    RequestCloseLive(currentLiveId, std::move(callback));
}

void LiveCommunicationCtrl::RequestChangeFollowState(const std::string& userId, bool follow,
                                                     std::function<void()> callback) {
    // Runs on success only, so a refused request leaves roomData as it was. isFollowing is 1 for
    // followed and 2 for not followed, never 0 from here, and only the anchor's state is kept;
    // following another member changes nothing in the room's data.
    auto done = [this, userId, follow, callback] {
        if (callback)
            callback();
        if (userId == LiveUserId() && roomData) {
            roomData->anchor.isFollowing = follow ? 1 : 2;
            EventDotManager::main().Dot(EventDot::follow_steamer,
                                        {ZAVUserSessionManager::CurUser().userId, userId});
        }
    };
    // isLiverUser is 1 only when a viewer follows the anchor of the room he is in. An anchor who
    // follows a guest sends 0, and so does a viewer who follows another viewer.
    if (follow)
        Simple(this, true, REQUEST_FOLLOE_USER,
               Json{{"userId", userId},
                    {"liveId", currentLiveId},
                    {"isLiverUser", isViewerClient && userId == LiveUserId() ? 1 : 0}},
               done);
    else
        Simple(this, true, REQUEST_UNFOLLOE_USER, Json{{"userId", userId}}, done);
}

void LiveCommunicationCtrl::RequestUserInfo(const std::string& userId,
                                            std::function<void(const UserResult&)> callback) {
    // An empty id means the logged-in user. It picks the path for one's own card, and the real id
    // is filled in below because the request always carries one.
    bool self = userId.empty() || ZAVUserSessionManager::IsMySelf(userId);
    std::string who = userId.empty() ? ZAVUserSessionManager::CurUser().userId : userId;
    ApiRequest::Get<UserResult>(self ? REQUEST_USER_INFO_SELF : REQUEST_USER_INFO_GUEST,
                                Json{{"userId", who}},
                                {this,
                                 [callback](const UserResult& answer) {
                                     if (callback)
                                         callback(answer);
                                 }},
                                {this, [](const std::string& message) { Logged("the user card", message); }});
}

// Knows only the people of the first page; null for anyone else. The pointer leads into the map:
// it survives other people coming, but not the removal of this one.
const LiveCommunicationCtrl::Member*
LiveCommunicationCtrl::GetFirstPageMemberInfo(const std::string& userId) const {
    auto it = memberDatas.find(userId);
    return it == memberDatas.end() ? nullptr : &it->second;
}

// The index follows the order of members, not the map's order by id. With 3 people listed, 0 to 2
// are valid; -1 and 3 give null.
const LiveCommunicationCtrl::Member* LiveCommunicationCtrl::GetFirstPageMemberByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(members.size()))
        return nullptr;
    return GetFirstPageMemberInfo(members[static_cast<size_t>(index)]);
}

// Returns copies, in the order of members, which stay valid when the tables change. An id without
// data is passed over, so the result may be shorter than members.
std::vector<LiveCommunicationCtrl::Member> LiveCommunicationCtrl::GetFirstPageMembers() const {
    std::vector<Member> out;
    for (const auto& id : members)
        if (auto* m = GetFirstPageMemberInfo(id))
            out.push_back(*m);
    return out;
}

const LiveCommunicationCtrl::ChatMsg* LiveCommunicationCtrl::GetChatMsg(int index) const {
    if (index < 0 || index >= static_cast<int>(chatMsgList.size()))
        return nullptr;
    return &chatMsgList[static_cast<size_t>(index)];
}

void LiveCommunicationCtrl::RemoveUser(const std::string& userId) {
    // The id is read again after this erase, so the caller must not pass a reference to the string
    // inside the erased entry or inside members.
    if (memberDatas.erase(userId)) {
        std::erase(members, userId);
        --totalMemberCount;
    }
    // Sent even when the user was not in the first page, since a panel may show people from later
    // pages.
    onRemoveMember.Invoke(userId);
}

} // namespace vr

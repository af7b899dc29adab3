// The live room's controller, one per live scene: joins and leaves the room over HTTP, keeps the viewer's
// presence with one heart-beat, fetches the first audience page and the gift catalogue, connects the room's
// socket and reconnects it, checks the viewer's standing, and is the panels' way to the server.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "live/socket/WebSocketProtocol.h"
#include "net/records/LiveRecords.h"
#include "net/records/UserRecords.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class BaseUIForm;

class LiveCommunicationCtrl final : public engine::Component {
public:
    using Member = WebSocketProtocol::Member;
    using ChatMsg = WebSocketProtocol::ChatMsg;
    using GiftData = WebSocketProtocol::GiftData;
    using RoomState = WebSocketProtocol::RoomState;
    using LiveEnterRoom = WebSocketProtocol::LiveEnterRoom;
    using UserState = WebSocketProtocol::UserState;
    using GiftModel = WebSocketProtocol::GiftModel;

    static inline const std::string ENTER_ROOM = "/vr/live/join";
    static inline const std::string EXIT_ROOM = "/vr/live/leave";
    static inline const std::string LIVE_HEARTBEAT = "/vr/live/online_report";
    static inline const std::string REQUEST_NEW_WSURL = "/vr/live/chat/wsUrl";
    static inline const std::string CHECK_LIVE_SOCIAL_CONNECT = "/vr/live/user/getLiveSocialConnections";
    static inline const std::string REQUEST_USER_LIST = "/vr/live/audiences";
    static inline const std::string REQUEST_GIFTS = "/vr/live/user/getGiftsList";
    static inline const std::string REQUEST_SEND_MSG = "/vr/live/chat/send";
    static inline const std::string REQUEST_SEND_GIFT = "/vr/live/user/giftLive";
    static inline const std::string REQUEST_ROOM_GIFT_NUM = "/vr/live/user/getGiftNum";
    static inline const std::string REQUEST_FOLLOE_USER = "/vr/live/user/follow";
    static inline const std::string REQUEST_UNFOLLOE_USER = "/vr/live/user/unFollow";
    static inline const std::string REQUEST_USER_INFO_GUEST = "/vr/live/user/getPersonalInfoGuest";
    static inline const std::string REQUEST_USER_INFO_SELF = "/vr/live/user/getPersonalInfoHost";
    static inline const std::string REQUEST_BLOCK_USER = "/vr/live/user/blockUser";
    static inline const std::string REQUEST_UNBLOCK_USER = "/vr/live/user/unBlockUser";
    static inline const std::string REQUEST_KICK_OUT = "/vr/live/user/kickOut";
    static inline const std::string REQUEST_SILENCE_USER = "/vr/live/user/setSilenceUser";
    static inline const std::string REQUEST_UNSILENCE_USER = "/vr/live/user/remSilenceUser";
    static inline const std::string REQUEST_SILENCE_LIST = "/vr/live/user/getSilenceUserList";
    static inline const std::string REQUEST_BLOCK_LIST = "/vr/live/user/getBlockUserList";
    static inline const std::string REQUEST_CLOSE_LIVE = "/vr/live/stop";
    static inline const std::string REQUEST_PAUSE_LIVE = "/vr/live/pause";
    static inline const std::string REQUEST_CONTINUE_LIVE = "/vr/live/resume";
    static inline const std::string PathOnlineReport = LIVE_HEARTBEAT;

    static constexpr int MEMBER_PAGE_ITEM_COUNT = 15;
    // The room keeps the last this many chat lines; older ones are dropped.
    static constexpr size_t kMaxChatLines = 200;
    // Heart-beat spacing after a taken and after a failed report.
    static constexpr double kHeartBeatInterval = 10;
    static constexpr double kHeartBeatRetry = 1;
    // A failed join, or an empty socket address, is asked again this often...
    static constexpr double kRetryInterval = 1;
    // ...and the socket is given up after this many fresh addresses in a row that did not open.
    static constexpr int kMaxSocketResets = 5;

    // The live scene's controller; null outside one, and once it has gone.
    static LiveCommunicationCtrl* Instance();

    // The viewer enters a room. The join answer goes to onJoin, the room's states (with the pull address as
    // text for the join's) to onRoomState; both only for this room.
    void EnterRoom(const std::string& liveId, int refer, std::function<void(const LiveEnterRoom&)> onJoin,
                   std::function<void(RoomState, const std::string&)> onRoomState);
    // The anchor's room (paused: it was paused when the anchor came back to it).
    void OnCreateRoom(const std::string& liveId, bool paused);
    // Fetches a fresh socket address and connects to it.
    void ResetWebSocket();
    // Leaves the current room: the leave request, the socket dropped, the room's tables emptied.
    void ExitRoom();

    // One heart-beat: the callback gets whether the server took it. channel 1: a viewer in the live scene,
    // 0: a room playing in the feed.
    static void UploadOnlineReport(const std::string& liveId, std::function<void(bool)> callback,
                                   int channel);

    void RequestFirstPageMembers();
    void RequestGiftConfig(std::function<void()> callback = nullptr);
    void RequestLiveSocialConnections(const std::string& userId,
                                      std::function<void(const UserState&)> callback);
    void SwitchCommuView(bool open);
    const GiftModel* GetGift(int giftId) const;
    bool IsSelfLive() const;

    // Room requests of the panels.
    void RequsetSendChatMsg(const std::string& content, std::function<void(bool)> end);
    void RequsetSendGift(int giftType, int count, std::function<void(bool)> end, int giftId);
    void RequestRoomGiftNum(int type, std::function<void(const LiveLike&)> callback);
    void RequestMemberList(int page, std::function<void(const std::vector<Member>*)> callback);
    void RequestLimitMemberList(bool muted, std::function<void(const std::vector<Member>&)> callback);
    void RequestKickOut(const std::string& userId, std::function<void()> callback);
    void RequestBlockUser(const std::string& userId, std::function<void()> callback);
    void RequestUnBlockUser(const std::string& userId, std::function<void()> callback);
    void RequestSwitchSilence(const std::string& userId, bool mute, std::function<void()> callback);
    void RequestPauseLive(std::function<void()> callback);
    void RequestResumeLive(std::function<void()> callback);
    void RequestCloseLive(const std::string& liveId,
                          std::function<void(const WebSocketProtocol::CloseLive&)> callback);
    void RequestCloseLive(std::function<void(const WebSocketProtocol::CloseLive&)> callback);
    void RequestChangeFollowState(const std::string& userId, bool follow, std::function<void()> callback);
    void RequestUserInfo(const std::string& userId, std::function<void(const UserResult&)> callback);
    // The user card (empty id: the logged-in user); only on an anchor's controller.
    void OpenLiveUserInfoPanel(const std::string& userId);

    // Read accessors.
    const Member* GetFirstPageMemberInfo(const std::string& userId) const;
    const Member* GetFirstPageMemberByIndex(int index) const;
    int GetFirstPageMemberCount() const { return static_cast<int>(members.size()); }
    std::vector<Member> GetFirstPageMembers() const;
    const ChatMsg* GetChatMsg(int index) const;
    int GetChatMsgLen() const { return static_cast<int>(chatMsgList.size()); }
    // Lines dropped from the front since the room was entered: line i kept is line i + this of the room.
    int ChatMsgDropped() const { return m_chatDropped; }
    void RemoveUser(const std::string& userId);
    // A count the server may be asked for: at least 1, a catalogue gift, and for a gift sold in fixed counts
    // one of those.
    bool IsAllowedGiftCount(int giftType, int giftId, int count) const;
    // Appends a chat line (dropping the oldest past kMaxChatLines) and tells the panels.
    void AddChatMsg(const ChatMsg& line);
    // The rich-text link of a user's name, the name escaped (users' names are never markup).
    static std::string Link(const std::string& userId, const std::string& nickname,
                            const std::string& colour = {});

    bool RoomOnCreateWithPause() const { return roomOnCreateWithPause; }
    const std::string& LastTipContent() const { return lastTipContent; }
    int TotalOnlineCount() const { return totalMemberCount; }
    bool IsViewrClient() const { return isViewerClient; }
    bool BeSilenced() const { return beSilenced; }
    std::vector<int> GiftList() const { return giftList; }
    const std::vector<int>& GiftQuantity() const { return giftQuantity; }
    std::string LiveUserId() const;
    const std::string& CurrentLiveId() const { return currentLiveId; }
    const std::optional<LiveEnterRoom>& RoomData() const { return roomData; }
    // The socket was given up on (kMaxSocketResets fresh addresses did not open); the room says so.
    bool SocketGivenUp() const { return m_socketGivenUp; }

    // Events of the panels.
    engine::Event<> onCloseView;
    engine::Event<const Member&> onMemberEnter;
    engine::Event<const std::string&> onRemoveMember;
    engine::Event<> onResetMembers;
    engine::Event<const GiftData&> someoneSendGift;
    engine::Event<const ChatMsg&> onReceiveChatMsg;
    engine::Event<const std::string&> someoneLikeAnchor;
    engine::Event<> onWebSocketReady;
    // The socket of the room could not be brought back.
    engine::Event<> onWebSocketGiveUp;

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveCommunicationCtrl>&) {}

    // Fields named as the room's state.
    std::string currentLiveId;
    int currentRefer{1};
    std::function<void(RoomState, const std::string&)> roomStateEvent;
    std::function<void(const LiveEnterRoom&)> onEnterRoom;
    std::map<std::string, Member> memberDatas;
    std::vector<std::string> members;
    int totalMemberCount{0};
    engine::Ref<BaseUIForm> commuViwe;
    std::vector<ChatMsg> chatMsgList;
    bool isViewerClient{false};
    std::optional<LiveEnterRoom> roomData;
    std::string lastTipContent;
    bool beSilenced{false};
    bool roomOnCreateWithPause{false};
    std::map<int, GiftModel> giftMap;
    std::vector<int> giftList;
    std::vector<int> giftQuantity;
    double joinRoomTime{0};

private:
    void Join(unsigned joinSerial);
    void OnJoinAnswer(unsigned joinSerial, const std::optional<LiveEnterRoom>& answer);
    void StartHeartBeat();
    void HeartBeat(unsigned chain);
    void InitWebSocket(const std::string& address);
    void OnSocketResult(unsigned room, bool ok);
    void OnWebSocketNotWork();
    void OnWebSocketReady();
    void CreateOrRefreshView();
    void RegisterMessageHandlers();
    // Whether a socket message belongs to this room (its id, or none).
    bool IsLegal(const std::string& roomId) const;
    void OnRoomStateMsg(const WebSocketProtocol::WSRoomState& msg);
    void ShowStandingTip(const char* textId, bool closeScene);
    void DestroySelf();

    int m_notWorkId{0};
    // A room's answers and timers carry the room's serial; those of a room left meanwhile are dropped.
    unsigned m_roomSerial{0};
    unsigned m_heartBeatChain{0};
    int m_socketResets{0};
    bool m_socketGivenUp{false};
    bool m_leaving{false};
    int m_chatDropped{0};
};

} // namespace vr

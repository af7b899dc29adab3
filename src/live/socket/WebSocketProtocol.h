// What a live room exchanges with the server: the envelope of every socket message, its commands, the
// typed message of each command, and the records of the room's HTTP answers. The server writes all of
// them; the client sends nothing on the socket.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/QHHTTPResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vr::WebSocketProtocol {

// There is no command 6.
enum class WSCMD : std::int32_t {
    Enter = 0,
    Exit = 1,
    Chat = 2,
    Gift = 3,
    Like = 4,
    RoomState = 5,
    KickOut = 7,
    BlockUser = 8,
    Silence = 9,
    UnSilence = 10,
};
// Whether a command number names one of the ten commands.
bool IsKnownCommand(std::int32_t type);

enum class RoomState { Preparing = 0, Working = 1, End = 2, Pause = 3, Reset = 4 };
std::string_view RoomStateName(RoomState s);

struct WSMsgBody {
    std::int32_t type{-1};
    static constexpr auto Fields() { return std::tuple{Field("type", &WSMsgBody::type)}; }
};

struct WSMsg {
    std::string type;
    std::string userId;
    std::string roomId; // empty: any room
    WSMsgBody msgBody;
    static constexpr auto Fields() {
        return std::tuple{Field("type", &WSMsg::type), Field("userId", &WSMsg::userId),
                          Field("roomId", &WSMsg::roomId), Field("msgBody", &WSMsg::msgBody)};
    }
};

struct Member {
    std::string userId;
    std::string nickname;
    std::string avatar;
    std::int32_t isFollowing{2}; // 1 the logged-in user follows this member
    static constexpr auto Fields() {
        return std::tuple{Field("userId", &Member::userId), Field("nickname", &Member::nickname),
                          Field("avatar", &Member::avatar), Field("isFollowing", &Member::isFollowing)};
    }
    friend bool operator==(const Member&, const Member&) = default;
};

struct ChatMsg {
    std::string userId;
    std::string nickname;
    std::string msg;
    static constexpr auto Fields() {
        return std::tuple{Field("userId", &ChatMsg::userId), Field("nickname", &ChatMsg::nickname),
                          Field("msg", &ChatMsg::msg)};
    }
    friend bool operator==(const ChatMsg&, const ChatMsg&) = default;
};

struct GiftData {
    std::string sender;
    std::string target;
    std::int32_t giftType{0}; // 1 likes
    std::int32_t total{0};
    std::string senderNickname;
    std::int32_t giftsId{0};
    static constexpr auto Fields() {
        using G = GiftData;
        return std::tuple{Field("sender", &G::sender),
                          Field("target", &G::target),
                          Field("giftType", &G::giftType),
                          Field("total", &G::total),
                          Field("senderNickname", &G::senderNickname),
                          Field("giftsId", &G::giftsId)};
    }
    friend bool operator==(const GiftData&, const GiftData&) = default;
};

// A typed message: the envelope with msgBody narrowed to the command's body record.
template <typename Body> struct TypedBody {
    std::int32_t type{-1};
    Body body;
    static constexpr auto Fields() {
        return std::tuple{Field("type", &TypedBody::type), Field("body", &TypedBody::body)};
    }
};
template <typename Body> struct TypedMsg {
    std::string type;
    std::string userId;
    std::string roomId;
    TypedBody<Body> msgBody;
    static constexpr auto Fields() {
        return std::tuple{Field("type", &TypedMsg::type), Field("userId", &TypedMsg::userId),
                          Field("roomId", &TypedMsg::roomId), Field("msgBody", &TypedMsg::msgBody)};
    }
};

struct ExitBody {
    std::string userId;
    static constexpr auto Fields() { return std::tuple{Field("userId", &ExitBody::userId)}; }
};
struct LikeBody {
    std::string follower;
    std::string nickname;
    static constexpr auto Fields() {
        return std::tuple{Field("follower", &LikeBody::follower), Field("nickname", &LikeBody::nickname)};
    }
};
struct RoomStateBody {
    std::int32_t action{0}; // 1 and 4 working, 2 ended, 3 paused, 5 reset
    std::string msg;
    static constexpr auto Fields() {
        return std::tuple{Field("action", &RoomStateBody::action), Field("msg", &RoomStateBody::msg)};
    }
};
struct UserManageBody {
    std::string nickname;
    std::string userId;
    static constexpr auto Fields() {
        return std::tuple{Field("nickname", &UserManageBody::nickname),
                          Field("userId", &UserManageBody::userId)};
    }
};

using WSEnter = TypedMsg<Member>;
using WSExit = TypedMsg<ExitBody>;
using WSChat = TypedMsg<ChatMsg>;
using WSGift = TypedMsg<GiftData>;
using WSLike = TypedMsg<LikeBody>;
using WSRoomState = TypedMsg<RoomStateBody>;
using WSUserManage = TypedMsg<UserManageBody>;

// Frames above this many bytes are not read: no message of a room comes near it.
inline constexpr size_t kMaxFrameBytes = 64 * 1024;

// Reads a frame's text as the envelope; none (with the reason) for text that is not a JSON object with a
// msgBody, or that is larger than kMaxFrameBytes.
std::optional<WSMsg> ParseEnvelope(std::string_view text, std::string* error = nullptr);
// Reads the same text as the typed message of its command; fields the frame lacks keep their defaults.
template <typename T> std::optional<T> ParseTyped(std::string_view text) {
    if (text.size() > kMaxFrameBytes)
        return std::nullopt;
    T out;
    ReadReport report;
    Json j = ParseJsonText(text, report);
    if (!report.ok() || !j.is_object())
        return std::nullopt;
    ReadRecord(out, j, report);
    return out;
}

// HTTP answers of the room (each the "body" of its answer).
struct LiveEnterRoom {
    std::string pullUrl;
    std::int32_t liveStatus{0}; // 0 preparing, 1 live, 2 ended
    std::string wsUrl;
    Member anchor;
    std::int32_t isPaused{0};
    static constexpr auto Fields() {
        using L = LiveEnterRoom;
        return std::tuple{Field("pullUrl", &L::pullUrl), Field("liveStatus", &L::liveStatus),
                          Field("wsUrl", &L::wsUrl), Field("anchor", &L::anchor),
                          Field("isPaused", &L::isPaused)};
    }
};

struct LiveMemberList {
    std::vector<Member> list;
    std::int32_t total{0};
    static constexpr auto Fields() {
        return std::tuple{Field("list", &LiveMemberList::list), Field("total", &LiveMemberList::total)};
    }
};

struct LiveWSUrl {
    std::string wsUrl;
    static constexpr auto Fields() { return std::tuple{Field("wsUrl", &LiveWSUrl::wsUrl)}; }
};

struct UserState {
    std::int32_t isBlockStatus{0};
    std::int32_t isKickOutStatus{0};
    std::int32_t isSilenceStatus{0};
    static constexpr auto Fields() {
        return std::tuple{Field("isBlockStatus", &UserState::isBlockStatus),
                          Field("isKickOutStatus", &UserState::isKickOutStatus),
                          Field("isSilenceStatus", &UserState::isSilenceStatus)};
    }
};

struct GiftBox {
    std::string Name;
    std::string Description;
    std::int32_t Scene{0};
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &GiftBox::Name), Field("Description", &GiftBox::Description),
                          Field("Scene", &GiftBox::Scene)};
    }
};

struct GiftModel {
    std::int32_t GiftsId{0};
    std::string Name;
    std::string Category;
    std::string EffectFilePath;
    std::int32_t Popularity{0};
    std::string Description;
    std::vector<std::string> SpecialAttr;
    std::int32_t Status{0}; // 0 not offered
    std::int32_t PurchaseLimit{0};
    std::int32_t LocationPriority{0};
    std::string Icon;
    static constexpr auto Fields() {
        using G = GiftModel;
        return std::tuple{Field("GiftsId", &G::GiftsId),
                          Field("Name", &G::Name),
                          Field("Category", &G::Category),
                          Field("EffectFilePath", &G::EffectFilePath),
                          Field("Popularity", &G::Popularity),
                          Field("Description", &G::Description),
                          Field("SpecialAttr", &G::SpecialAttr),
                          Field("Status", &G::Status),
                          Field("PurchaseLimit", &G::PurchaseLimit),
                          Field("LocationPriority", &G::LocationPriority),
                          Field("Icon", &G::Icon)};
    }
};

struct GiftsInfo {
    std::vector<GiftBox> GiftBoxes;
    std::vector<GiftModel> Gifts;
    std::vector<std::int32_t> giftQuantity;
    static constexpr auto Fields() {
        return std::tuple{Field("GiftBoxes", &GiftsInfo::GiftBoxes), Field("Gifts", &GiftsInfo::Gifts),
                          Field("giftQuantity", &GiftsInfo::giftQuantity)};
    }
};

struct CloseLive {
    bool isFirstValidToday{false};
    static constexpr auto Fields() {
        return std::tuple{Field("isFirstValidToday", &CloseLive::isFirstValidToday)};
    }
};

} // namespace vr::WebSocketProtocol

// Users, live rooms as a user's record holds them, tokens and the user list answers.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/Owned.h"
#include "net/records/QHHTTPResult.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

// Declared ahead because the two records refer to each other: LiveRecommendWorkInfo needs the name
// for its anchor, and User below needs LiveRecommendWorkInfo complete to hold one by value.
// Swapping the two definitions would not compile.
struct User;

// Holds the same six addresses as ResolutionPlayUrls but is a separate type with its members in
// another order. Don't carry a positional initializer from one to the other: the second value
// fills res4K here and resHD there.
struct LiveRecommendResolution {
    std::string res2K;
    std::string res4K;
    std::string resFHD;
    std::string resHD;
    std::string auto_; // "auto" is a C++ keyword; the JSON key stays "auto"
    std::string res8K;

    static constexpr auto Fields() {
        using R = LiveRecommendResolution;
        return std::tuple{Field("res2K", &R::res2K), Field("res4K", &R::res4K), Field("resFHD", &R::resFHD),
                          Field("resHD", &R::resHD), Field("auto", &R::auto_),  Field("res8K", &R::res8K)};
    }
    friend bool operator==(const LiveRecommendResolution&, const LiveRecommendResolution&) = default;
};

// A live room as the server lists it.
struct LiveRecommendWorkInfo {
    std::string liveId;
    std::string playUrl;
    // Empty is different from present with six blank addresses, and operator== treats the two as
    // unequal. Test it before reading an address through it.
    Owned<LiveRecommendResolution> playUrls;
    std::string liveName;
    std::int16_t quality{0}; // video type code
    // Owned breaks the cycle. A User contains a live room by value, so an anchor held by value
    // would give both types an endless size. Copying a room copies its anchor too, along with the
    // room inside that anchor, and so on until an empty anchor ends the chain.
    Owned<User> anchor;

    static constexpr auto Fields() {
        using L = LiveRecommendWorkInfo;
        return std::tuple{Field("liveId", &L::liveId),     Field("playUrl", &L::playUrl),
                          Field("playUrls", &L::playUrls), Field("liveName", &L::liveName),
                          Field("quality", &L::quality),   Field("anchor", &L::anchor)};
    }
    friend bool operator==(const LiveRecommendWorkInfo&, const LiveRecommendWorkInfo&) = default;
};

// One type for every place a user appears: the logged-in account, anchors, authors and list
// entries. Its members start at neutral values, so a default User is valid but blank, and
// NeedComplete() is true for it.
struct User {
    std::int32_t isOnLive{0};
    // Held by value, so it exists even for a user who isn't live. Its presence therefore says
    // nothing; a room that was never filled shows as an empty liveId.
    LiveRecommendWorkInfo live;
    std::string userCode;
    std::string userId;
    std::string nickName;
    std::string userName;
    std::string headPhoto;
    std::int16_t gender{0}; // 1 not given, 2 male, 3 female
    std::string intro;
    std::int32_t titleType{0};
    std::string titleName;
    std::string birthday;
    std::string background;
    std::int16_t status{0};
    std::int32_t points{0};
    std::int32_t likeNum{0};
    // The spelling is repeated in the key in Fields(). The member may be renamed, but correcting
    // the string would make it a different JSON key.
    std::int32_t followdNum{0};
    std::int32_t fansNum{0};
    std::int32_t likeTime{0};
    std::int32_t SystemMsgNum{0};
    std::string bindPhone;
    std::string email;
    std::string phone_num;
    std::string areaCode;
    // Starts at -1 rather than 0, so a relation that was never read differs from a 0 that was, and
    // neither is mistaken for the followed values 1 and 3.
    std::int16_t relation{-1}; // 1 and 3 count as already followed
    std::int64_t lastOnlineTime{0};
    std::int32_t followStatus{0};
    std::int32_t shells{0};
    std::int32_t isAuditor{0};

    // The profile still has to be completed.
    bool NeedComplete() const { return nickName.empty(); }
    // Exactly 1 counts; a 2 or a negative value gives false, unlike a plain test for non-zero.
    bool IsAuditor() const { return isAuditor == 1; }
    // These three return text for the counts of the same theme, while the members keep the
    // numbers. Sort or add up with the members, not with this text.
    std::string GetLikeNum() const;
    std::string GetFollowNum() const;
    std::string GetFansNum() const;

    static constexpr auto Fields() {
        using U = User;
        return std::tuple{
            Field("isOnLive", &U::isOnLive),
            Field("live", &U::live),
            Field("userCode", &U::userCode),
            Field("userId", &U::userId),
            Field("nickName", &U::nickName),
            Field("userName", &U::userName),
            Field("headPhoto", &U::headPhoto),
            Field("gender", &U::gender),
            Field("intro", &U::intro),
            Field("titleType", &U::titleType),
            Field("titleName", &U::titleName),
            Field("birthday", &U::birthday),
            Field("background", &U::background),
            Field("status", &U::status),
            Field("points", &U::points),
            Field("likeNum", &U::likeNum),
            Field("followdNum", &U::followdNum),
            Field("fansNum", &U::fansNum),
            Field("likeTime", &U::likeTime),
            Field("SystemMsgNum", &U::SystemMsgNum),
            Field("bindPhone", &U::bindPhone),
            Field("email", &U::email),
            Field("phone_num", &U::phone_num),
            Field("areaCode", &U::areaCode),
            Field("relation", &U::relation),
            Field("lastOnlineTime", &U::lastOnlineTime),
            Field("followStatus", &U::followStatus),
            Field("shells", &U::shells),
            Field("isAuditor", &U::isAuditor),
        };
    }
    // Compares the whole record and not the identity: two copies of one account with the same
    // userId but different points are unequal. It also goes through live and its anchor, so the
    // cost grows with the depth of nesting. To ask whether two records mean the same account,
    // compare userId.
    friend bool operator==(const User&, const User&) = default;
};

struct SocialConnections {
    // Text, not a number, so compare it with "0" and not with 0.
    std::string status{"0"};

    static constexpr auto Fields() { return std::tuple{Field("status", &SocialConnections::status)}; }
    friend bool operator==(const SocialConnections&, const SocialConnections&) = default;
};

// A default avatar the user may pick.
struct HeaderData {
    std::string photoId;
    std::string headPhoto;

    static constexpr auto Fields() {
        return std::tuple{Field("photoId", &HeaderData::photoId), Field("headPhoto", &HeaderData::headPhoto)};
    }
    friend bool operator==(const HeaderData&, const HeaderData&) = default;
};

struct PhoneArea {
    std::string area;
    std::string code;
    bool isTitle{false};

    // Gives the same answer as operator== today, but the members are listed by hand. A member
    // added later enters operator== by itself and is missed here until it is added to this line.
    bool isSame(const PhoneArea& other) const {
        return area == other.area && code == other.code && isTitle == other.isTitle;
    }

    static constexpr auto Fields() {
        return std::tuple{Field("area", &PhoneArea::area), Field("code", &PhoneArea::code),
                          Field("isTitle", &PhoneArea::isTitle)};
    }
    friend bool operator==(const PhoneArea&, const PhoneArea&) = default;
};

// The claims of an access token.
struct TokenData {
    // Written all in lower case, in the member and in the key, unlike User::userId. Keys that
    // differ in case are different names in JSON.
    std::string userid;
    std::string aud;
    // exp, iat and nbf are standard JWT claims: expiry, time of issue and earliest time of use.
    // They count seconds since 1970, so a clock in milliseconds must be divided by 1000 before it
    // is compared with them.
    std::int64_t exp{0};
    std::int64_t iat{0};
    std::string iss;
    std::int64_t nbf{0};
    std::string sub;

    static constexpr auto Fields() {
        using T = TokenData;
        return std::tuple{Field("userid", &T::userid), Field("aud", &T::aud), Field("exp", &T::exp),
                          Field("iat", &T::iat),       Field("iss", &T::iss), Field("nbf", &T::nbf),
                          Field("sub", &T::sub)};
    }
    friend bool operator==(const TokenData&, const TokenData&) = default;
};

struct TokenResult {
    std::string accessToken;
    std::string refreshToken;

    static constexpr auto Fields() {
        return std::tuple{Field("accessToken", &TokenResult::accessToken),
                          Field("refreshToken", &TokenResult::refreshToken)};
    }
    friend bool operator==(const TokenResult&, const TokenResult&) = default;
};

// The tokens are inherited, so a LoginResult can be passed wherever a TokenResult is taken.
// Copying it into a plain TokenResult keeps the two tokens and drops the user and both codes.
struct LoginResult : TokenResult {
    User user;
    std::int32_t isRegister{0}; // 1 when the login created the account
    // Starts at 1, unlike the other codes here that start at 0, so an unset account type can't be
    // told from a received 1.
    std::int32_t accountType{1};

    static constexpr auto Fields() {
        using L = LoginResult;
        // The base's two entries come first and the three own ones follow, five in all. Without
        // the tuple_cat this Fields() would hide the base's, and the tokens would drop out of the
        // mapping.
        return std::tuple_cat(TokenResult::Fields(),
                              std::tuple{Field("user", &L::user), Field("isRegister", &L::isRegister),
                                         Field("accountType", &L::accountType)});
    }
    friend bool operator==(const LoginResult&, const LoginResult&) = default;
};

struct UserResult {
    // Can be empty, unlike the user in LoginResult, which is held by value. Check it before use.
    Owned<User> user;
    SocialConnections socialConnections;

    static constexpr auto Fields() {
        return std::tuple{Field("user", &UserResult::user),
                          Field("socialConnections", &UserResult::socialConnections)};
    }
    friend bool operator==(const UserResult&, const UserResult&) = default;
};

struct SimpleUserInfo {
    std::int32_t fanNum{0};

    static constexpr auto Fields() { return std::tuple{Field("fanNum", &SimpleUserInfo::fanNum)}; }
    friend bool operator==(const SimpleUserInfo&, const SimpleUserInfo&) = default;
};

// total is a number of its own and is not derived from list.size(), so the two may differ. Don't
// use it as a bound when indexing list.
struct QHUserListResult : QHListResult<User> {
    std::int32_t total{0};

    static constexpr auto Fields() {
        return std::tuple_cat(QHListResult<User>::Fields(),
                              std::tuple{Field("total", &QHUserListResult::total)});
    }
    // Needed although the base has an operator==: the inherited one would compare just the lists
    // and call two results with different totals equal.
    friend bool operator==(const QHUserListResult&, const QHUserListResult&) = default;
};

// Calling codes by group, in the server's order of groups.
struct QHPhoneAreaResult {
    std::string phoneCodeVersion;
    TextMap<std::vector<PhoneArea>> list;

    static constexpr auto Fields() {
        return std::tuple{Field("phoneCodeVersion", &QHPhoneAreaResult::phoneCodeVersion),
                          Field("list", &QHPhoneAreaResult::list)};
    }
    friend bool operator==(const QHPhoneAreaResult&, const QHPhoneAreaResult&) = default;
};

// Carries the same two values as QHUserListResult but is unrelated to it by type, so neither
// converts to the other and a change to one has to be repeated in the other by hand.
struct QHListOfLikesResult {
    std::int32_t total{0};
    std::vector<User> list;

    static constexpr auto Fields() {
        return std::tuple{Field("total", &QHListOfLikesResult::total),
                          Field("list", &QHListOfLikesResult::list)};
    }
    friend bool operator==(const QHListOfLikesResult&, const QHListOfLikesResult&) = default;
};

} // namespace vr

// Live room answers: the anchor's checks and registration, the end summary, the live feed and likes.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/Owned.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/UserRecords.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

// Both flags are numbers rather than bools, so a caller compares them with the expected code. They
// start at 0, so a record that was never filled looks the same as one where the server sent 0.
struct LiveVerified {
    std::int32_t state{0};
    std::int32_t isInWhiteList{0};

    // Pairs each JSON key with the member that holds its value. The strings are the contract with
    // the server, so a member can be renamed freely but its key can't, and a new member stays out
    // of the mapping until it gets an entry here.
    static constexpr auto Fields() {
        return std::tuple{Field("state", &LiveVerified::state),
                          Field("isInWhiteList", &LiveVerified::isInWhiteList)};
    }
    friend bool operator==(const LiveVerified&, const LiveVerified&) = default;
};

struct LiveRegisterInfo {
    std::int32_t state{0};
    std::int32_t isPaused{0};
    std::string liveId;
    std::string wsUrl;
    std::string pushUrl;
    std::string pullUrl;

    static constexpr auto Fields() {
        using L = LiveRegisterInfo;
        return std::tuple{Field("state", &L::state),     Field("isPaused", &L::isPaused),
                          Field("liveId", &L::liveId),   Field("wsUrl", &L::wsUrl),
                          Field("pushUrl", &L::pushUrl), Field("pullUrl", &L::pullUrl)};
    }
    friend bool operator==(const LiveRegisterInfo&, const LiveRegisterInfo&) = default;
};

// The summary an anchor sees when a live ends.
struct LiveEndInfo {
    std::int64_t shells{0};
    std::int64_t followerInc{0};
    std::int64_t audiences{0};
    std::int64_t followerAudienceNum{0};
    std::int64_t giftPersonel{0};
    std::int64_t likeNum{0};
    std::int64_t chatPersonel{0};
    std::int64_t startAt{0};
    std::int64_t endAt{0};
    // The one fractional value in the summary. operator== below compares it exactly, so two rates
    // that differ in the last bit make two summaries unequal.
    float paymentRate{0};

    static constexpr auto Fields() {
        using L = LiveEndInfo;
        return std::tuple{Field("shells", &L::shells),
                          Field("followerInc", &L::followerInc),
                          Field("audiences", &L::audiences),
                          Field("followerAudienceNum", &L::followerAudienceNum),
                          Field("giftPersonel", &L::giftPersonel),
                          Field("likeNum", &L::likeNum),
                          Field("chatPersonel", &L::chatPersonel),
                          Field("startAt", &L::startAt),
                          Field("endAt", &L::endAt),
                          Field("paymentRate", &L::paymentRate)};
    }
    friend bool operator==(const LiveEndInfo&, const LiveEndInfo&) = default;
};

struct LiveRecommendWorkFeedInfo {
    std::int32_t feedType{0};
    // Owned keeps a missing detail apart from a room whose fields are blank. Check has_value()
    // before using -> or *, since an empty one holds a null pointer.
    Owned<LiveRecommendWorkInfo> feedDetail;

    static constexpr auto Fields() {
        return std::tuple{Field("feedType", &LiveRecommendWorkFeedInfo::feedType),
                          Field("feedDetail", &LiveRecommendWorkFeedInfo::feedDetail)};
    }
    friend bool operator==(const LiveRecommendWorkFeedInfo&, const LiveRecommendWorkFeedInfo&) = default;
};

// Adds no members, so the base's Fields and operator== serve it as they are. A member added here
// would be ignored by both until this type declares its own.
struct QHLiveRecommendWorkResult : QHListResult<LiveRecommendWorkFeedInfo> {};

struct LiveLike {
    std::string liveId;
    // Narrower than the 64-bit likeNum of LiveEndInfo, so copying that value into this one could
    // cut a very large count.
    std::int32_t likeNum{0};

    static constexpr auto Fields() {
        return std::tuple{Field("liveId", &LiveLike::liveId), Field("likeNum", &LiveLike::likeNum)};
    }
    friend bool operator==(const LiveLike&, const LiveLike&) = default;
};

} // namespace vr

// Answers about works: comments, songs, likes and collections, review actions, bullet comments, report
// reasons.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/Owned.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/UserRecords.h"
#include "player/ZAVDanMuInfo.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

struct Comment {
    // This id and workId are numbers, while UserWork::workId is text. Matching a comment to its
    // work needs a conversion, not a direct comparison.
    std::int64_t commentId{0};
    std::string content;
    std::int64_t workId{0};
    std::int64_t publishTimeMs{0};
    // May be empty, so a comment can exist without its writer. Check it before showing a name or
    // photo.
    Owned<User> user;

    static constexpr auto Fields() {
        using C = Comment;
        return std::tuple{Field("commentId", &C::commentId), Field("content", &C::content),
                          Field("workId", &C::workId), Field("publishTimeMs", &C::publishTimeMs),
                          Field("user", &C::user)};
    }
    friend bool operator==(const Comment&, const Comment&) = default;
};

// Close to Song in WorkRecords.h but not interchangeable with it: this one has authorId, path and
// isCollect, and lacks the start and end positions, the lyric and the uploader record. Shared
// members such as songId have to be copied one by one.
struct SongListItemInfo {
    std::string songId;
    std::string name;
    std::string artist;
    std::int64_t durationMs{0};
    std::string authorId;
    // The key in Fields() has the same spelling, and it is the key that has to match the JSON.
    std::string creatTime;
    std::string icon;
    std::int32_t playCount{0};
    std::string mp3;
    std::string path;
    std::int32_t isCollect{0};

    static constexpr auto Fields() {
        using S = SongListItemInfo;
        return std::tuple{Field("songId", &S::songId),
                          Field("name", &S::name),
                          Field("artist", &S::artist),
                          Field("durationMs", &S::durationMs),
                          Field("authorId", &S::authorId),
                          Field("creatTime", &S::creatTime),
                          Field("icon", &S::icon),
                          Field("playCount", &S::playCount),
                          Field("mp3", &S::mp3),
                          Field("path", &S::path),
                          Field("isCollect", &S::isCollect)};
    }
    friend bool operator==(const SongListItemInfo&, const SongListItemInfo&) = default;
};

// A bare list of songs: reading and comparing both come from the base, with songs compared in
// order.
struct QHSongListResult : QHListResult<SongListItemInfo> {};

struct QHWorkLikedResult {
    std::string workId;
    // A count, where the isLike of QHCheckWorkLikedResult is a flag. Both answers carry the
    // workId, so a reply can be matched to its work even after the user has moved on to another.
    std::int32_t likeNum{0};

    static constexpr auto Fields() {
        return std::tuple{Field("workId", &QHWorkLikedResult::workId),
                          Field("likeNum", &QHWorkLikedResult::likeNum)};
    }
    friend bool operator==(const QHWorkLikedResult&, const QHWorkLikedResult&) = default;
};

struct QHCheckWorkLikedResult {
    std::string workId;
    std::int32_t isLike{0};

    static constexpr auto Fields() {
        return std::tuple{Field("workId", &QHCheckWorkLikedResult::workId),
                          Field("isLike", &QHCheckWorkLikedResult::isLike)};
    }
    friend bool operator==(const QHCheckWorkLikedResult&, const QHCheckWorkLikedResult&) = default;
};

struct QHWorkCollectResult {
    std::string workId;
    // A code rather than a count. It starts at 0, so an unset value looks the same as a received
    // 0.
    std::int32_t opType{0};

    static constexpr auto Fields() {
        return std::tuple{Field("workId", &QHWorkCollectResult::workId),
                          Field("opType", &QHWorkCollectResult::opType)};
    }
    friend bool operator==(const QHWorkCollectResult&, const QHWorkCollectResult&) = default;
};

// A review action.
struct QHWorkProcesslevel2 {
    std::string name;
    std::int32_t forbidType{0};

    static constexpr auto Fields() {
        return std::tuple{Field("name", &QHWorkProcesslevel2::name),
                          Field("forbidType", &QHWorkProcesslevel2::forbidType)};
    }
    friend bool operator==(const QHWorkProcesslevel2&, const QHWorkProcesslevel2&) = default;
};

// A group of review actions.
struct QHWorkProcessResult {
    std::string level1;
    // Held by value inside the group, so copying a group copies its actions. A group without
    // actions has an empty vector, which a loop passes over without a special case.
    std::vector<QHWorkProcesslevel2> level2;

    static constexpr auto Fields() {
        return std::tuple{Field("level1", &QHWorkProcessResult::level1),
                          Field("level2", &QHWorkProcessResult::level2)};
    }
    friend bool operator==(const QHWorkProcessResult&, const QHWorkProcessResult&) = default;
};

// The outermost of three layers: a list of groups, each with a level1 text and its level2 actions.
// Two groups with three actions each are reached as list[0..1].level2[0..2].
struct QHWorkProcessListResult : QHListResult<QHWorkProcessResult> {};

// Bullet comments are read straight into the player's own type, with no record in between. That
// type must therefore stay readable from JSON, and a change to its mapping changes how this answer
// is read.
struct QHRDanMuResult : QHListResult<DanMuFunc::ZAVDanMuInfo> {};

struct ReportSingleReason {
    std::int32_t reasonId{0};
    std::string reason;
    // Starts as "C" and not empty, so testing for an empty string doesn't tell whether a type was
    // received.
    std::string type{"C"};

    static constexpr auto Fields() {
        return std::tuple{Field("reasonId", &ReportSingleReason::reasonId),
                          Field("reason", &ReportSingleReason::reason),
                          Field("type", &ReportSingleReason::type)};
    }
    friend bool operator==(const ReportSingleReason&, const ReportSingleReason&) = default;
};

// The upper layer of the report reasons. Group and entry both have a reasonId and a reason, but
// just the entry has a type, so keep track of which layer an id came from.
struct ReportReasonGroup {
    std::int32_t reasonId{0};
    std::string reason;
    std::vector<ReportSingleReason> subList;

    static constexpr auto Fields() {
        return std::tuple{Field("reasonId", &ReportReasonGroup::reasonId),
                          Field("reason", &ReportReasonGroup::reason),
                          Field("subList", &ReportReasonGroup::subList)};
    }
    friend bool operator==(const ReportReasonGroup&, const ReportReasonGroup&) = default;
};

} // namespace vr

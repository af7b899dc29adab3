// Published works and what the feed builds on them: songs, adverts and feed entries.
#pragma once

#include "net/records/JsonMapper.h"
#include "net/records/Owned.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/ResolutionPlayUrls.h"
#include "net/records/UserRecords.h"
#include "player/core/MediaItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vr {

struct Song {
    std::string songId;
    std::string musicId;
    std::string name;
    std::string artist;
    std::int64_t startMs{0};
    std::int64_t endMs{0};
    std::int64_t durationMs{0};
    std::int32_t status{0};
    std::int32_t valid{0};
    std::int64_t createTimeMs{0};
    // Empty when there is no uploader. Since it is a deep copy, changing the uploader of one
    // copied song leaves the other unchanged.
    Owned<User> uploader;
    std::string mp3;
    std::int64_t mp3SizeB{0};
    std::string icon;
    std::string lyric;
    std::string magicInfo;
    std::int32_t playCount{0};

    static constexpr auto Fields() {
        using S = Song;
        return std::tuple{
            Field("songId", &S::songId),
            Field("musicId", &S::musicId),
            Field("name", &S::name),
            Field("artist", &S::artist),
            Field("startMs", &S::startMs),
            Field("endMs", &S::endMs),
            Field("durationMs", &S::durationMs),
            Field("status", &S::status),
            Field("valid", &S::valid),
            Field("createTimeMs", &S::createTimeMs),
            Field("uploader", &S::uploader),
            Field("mp3", &S::mp3),
            Field("mp3SizeB", &S::mp3SizeB),
            Field("icon", &S::icon),
            Field("lyric", &S::lyric),
            Field("magicInfo", &S::magicInfo),
            Field("playCount", &S::playCount),
        };
    }
    friend bool operator==(const Song&, const Song&) = default;
};

// Reached through UserWork::adInfo, which stays empty for a work without advert data.
struct ADInfo {
    std::int32_t adId{0};
    std::int32_t adType{0};
    std::string buttonText;
    std::string adSite;

    static constexpr auto Fields() {
        return std::tuple{Field("adId", &ADInfo::adId), Field("adType", &ADInfo::adType),
                          Field("buttonText", &ADInfo::buttonText), Field("adSite", &ADInfo::adSite)};
    }
    friend bool operator==(const ADInfo&, const ADInfo&) = default;
};

// A published work. Copies of a work share its media item, as the play list and the player do.
struct UserWork {
    std::int32_t feedType{1}; // 1 a work, 2 a live room described by liveRecommendWorkInfo
    // Present by value whatever the feedType, so for a work of type 1 it is just a blank room.
    // Decide by feedType, not by looking for this member.
    LiveRecommendWorkInfo liveRecommendWorkInfo;
    // The addresses by resolution. playUrl below is a separate single address, and nothing in this
    // record copies one into the other; ResolutionPlayUrls::FromAddress() can fill all six levels
    // from one address.
    ResolutionPlayUrls playUrls;
    std::string workId;
    std::string workTitle;
    std::string playUrl;
    std::string poster;
    std::int32_t duration{0};
    // Not the same as RecommendWorkInfo::vtype, which differs just in the case of one letter. Both
    // are mapped under their own keys, and this one starts at 0 while that one starts at 1.
    std::int32_t vType{0};
    std::int16_t quality{0}; // video type code
    std::int64_t publishTime{0};
    std::int32_t viewNum{0};
    std::int32_t likeNum{0};
    std::vector<std::string> topics;
    User author;
    // May be empty, as may adInfo below. Test either one before following it with ->.
    Owned<Song> song;
    bool adTopViewStyle{false};
    std::int32_t isCollect{0};
    std::string province;
    std::string city;
    std::string district;
    std::int32_t state{0};
    std::int32_t isLike{0};
    Owned<ADInfo> adInfo;
    std::int32_t width{0};
    std::int32_t height{0};
    // Made by the app and never read from an answer: a server could otherwise choose what the player opens.
    std::shared_ptr<MediaItem> workMediaItem{std::make_shared<MediaItem>()};

    // These two use the unit for works, so the same number may read differently here and on a
    // user.
    std::string GetLikeNum() const;
    std::string GetViewNum() const;

    // Lists every member except workMediaItem, 26 entries. A work made afresh gets a new media
    // item, while a copied one shares the item of its source, and a moved-from one is left with a
    // null pointer. There is no operator== either: a defaulted one would compare that pointer, and
    // two works with equal data would differ by their items.
    static constexpr auto Fields() {
        using W = UserWork;
        return std::tuple{
            Field("feedType", &W::feedType),
            Field("liveRecommendWorkInfo", &W::liveRecommendWorkInfo),
            Field("playUrls", &W::playUrls),
            Field("workId", &W::workId),
            Field("workTitle", &W::workTitle),
            Field("playUrl", &W::playUrl),
            Field("poster", &W::poster),
            Field("duration", &W::duration),
            Field("vType", &W::vType),
            Field("quality", &W::quality),
            Field("publishTime", &W::publishTime),
            Field("viewNum", &W::viewNum),
            Field("likeNum", &W::likeNum),
            Field("topics", &W::topics),
            Field("author", &W::author),
            Field("song", &W::song),
            Field("adTopViewStyle", &W::adTopViewStyle),
            Field("isCollect", &W::isCollect),
            Field("province", &W::province),
            Field("city", &W::city),
            Field("district", &W::district),
            Field("state", &W::state),
            Field("isLike", &W::isLike),
            Field("adInfo", &W::adInfo),
            Field("width", &W::width),
            Field("height", &W::height),
        };
    }
};

// A feed item.
struct RecommendWorkInfo : UserWork {
    // Inherited vType and this vtype exist side by side in a feed item. Writing the wrong case
    // compiles without complaint and reads the other number.
    std::int32_t vtype{1};

    static constexpr auto Fields() {
        // Appends to the base's entries, so a field added to UserWork is picked up here and in AD
        // without a change.
        return std::tuple_cat(UserWork::Fields(), std::tuple{Field("vtype", &RecommendWorkInfo::vtype)});
    }
};

// An advert feed item.
struct AD : RecommendWorkInfo {
    // Set by the app but still listed in Fields(), unlike workMediaItem, so it belongs to the JSON
    // form of the advert and can be written out and read back with it.
    bool todayHasWatched{false}; // set by the app once the advert was shown on a day

    static constexpr auto Fields() {
        // The last link of the chain: 26 entries from UserWork, vtype, and this flag give 28.
        return std::tuple_cat(RecommendWorkInfo::Fields(),
                              std::tuple{Field("todayHasWatched", &AD::todayHasWatched)});
    }
};

// The adverts of one date. The date is kept as text, so comparing it with another date needs both
// in the same format.
struct DaysADs {
    std::string date;
    std::vector<AD> list;

    static constexpr auto Fields() {
        return std::tuple{Field("date", &DaysADs::date), Field("list", &DaysADs::list)};
    }
};

struct QHADLoadResult {
    // A sequence of days and not a map, so finding a date means walking the list, and nothing here
    // stops a date from appearing twice.
    std::vector<DaysADs> adSchedule;

    static constexpr auto Fields() { return std::tuple{Field("adSchedule", &QHADLoadResult::adSchedule)}; }
};

// One entry of the recommended feed; its detail is read later by its feed type.
struct NewRecommendWorkInfo {
    // Kept as a generic tree because its shape depends on feedType, and the two keys may come in
    // either order. LiveRecommendWorkFeedInfo can name its type outright, as it holds live rooms
    // alone.
    Json feedDetail;
    // Starts at 1, the value for a work in UserWork::feedType, so an entry without a type is
    // treated as a work and not as a live room.
    std::int32_t feedType{1};

    static constexpr auto Fields() {
        return std::tuple{Field("feedDetail", &NewRecommendWorkInfo::feedDetail),
                          Field("feedType", &NewRecommendWorkInfo::feedType)};
    }
    friend bool operator==(const NewRecommendWorkInfo&, const NewRecommendWorkInfo&) = default;
};

// Comparable, unlike lists of RecommendWorkInfo, because its entries hold the raw tree and a
// number and no media item.
struct QHRecommendWorkResult : QHListResult<NewRecommendWorkInfo> {};

// A short form of Song for this answer. The person is called author here and uploader there, both
// in the member and in the key, so the two records can't be read from the same JSON.
struct SameVideoSongInfo {
    std::string songId;
    std::string name;
    std::string artist;
    std::string icon;
    Owned<User> author;

    static constexpr auto Fields() {
        using S = SameVideoSongInfo;
        return std::tuple{Field("songId", &S::songId), Field("name", &S::name), Field("artist", &S::artist),
                          Field("icon", &S::icon), Field("author", &S::author)};
    }
    friend bool operator==(const SameVideoSongInfo&, const SameVideoSongInfo&) = default;
};

// The works made with the same song.
struct QHSameVideoListResult {
    // Separate from list.size() and not checked against it; loop over list itself.
    std::int32_t total{0};
    // May be empty even when list has works, so test it before showing the song's name or author.
    Owned<SameVideoSongInfo> songInfo;
    // The works here are full feed items, and each has its own media item when read. They are also
    // why this answer has no operator==.
    std::vector<RecommendWorkInfo> list;

    static constexpr auto Fields() {
        using Q = QHSameVideoListResult;
        return std::tuple{Field("total", &Q::total), Field("songInfo", &Q::songInfo),
                          Field("list", &Q::list)};
    }
};

} // namespace vr

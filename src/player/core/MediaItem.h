// The player's media item and the small records around it: what the player opens for one entry of a play
// list, the timeline it reports and a plain playable-work record. Holders share one item, so changes the
// player makes to it (its video type, its chosen address) are seen by the work record, the queue and the
// caches alike.
#pragma once

#include "engine/video/VideoTypes.h"
#include "net/records/ResolutionPlayUrls.h"

#include <cstdint>
#include <string>

namespace vr {

// Kind 0 an absolute path or an address, 2 a path inside the packed assets.
using MediaPath = engine::video::MediaPath;

struct MediaItem {
    // Media kind of an album file as the gallery reports it.
    static constexpr std::int32_t kPhoto = 16;
    static constexpr std::int32_t kVideo = 256;

    // Share of the stream fetched ahead for a neighbour before its download pauses.
    float percent{0.3f};
    std::int32_t LocalAlbumMediaType{kVideo};
    bool isLive{false};
    ResolutionPlayUrls PlayUrls;
    std::int32_t ItemVideoType{120};
    std::string name;
    std::string cover;
    std::string workId;
    MediaPath mediaPath;
};

// Seconds. The timeline query fills start and duration; the per-frame notification adds the position.
struct TimeRange {
    double startTime{0};
    double duration{0};
    double currentTime{0};

    double end() const { return startTime + duration; }
    bool operator==(const TimeRange&) const = default;
};

struct MediaWork {
    bool isPhotoType{false};
    bool isLive{false};
    ResolutionPlayUrls PlayUrls;
    std::int32_t mediaType{120};
    std::string name;
    std::string cover;
    std::string workId;
    std::string playUrl;
};

} // namespace vr

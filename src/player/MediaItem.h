// The player's media item: what the player opens for one entry of a play list. Holders share one item,
// so changes the player makes to it are seen by the work record, the queue and the caches alike.
#pragma once

#include <string>

namespace vr {

// Where a media item's video is: kind 0 an absolute path or an address, 2 a path inside the packed assets.
struct MediaPath {
    int pathType{0};
    std::string path;
};

struct MediaItem {
    std::string cover;
    std::string workId;
    MediaPath mediaPath;
};

} // namespace vr

// One entry of the player's play lists: a work record (or a local file dressed as one) with the media item
// the player opens for it.
#pragma once

#include "create/UAlbumInfo.h"
#include "net/records/WorkRecords.h"
#include "player/MediaItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct VidroVideoItemInfo : UserWork {
    // Every album file starts as a 180° left-right video; the album screen applies the user's own choice.
    static constexpr std::int16_t kAlbumVideoType = 111;

    std::string path;
    std::shared_ptr<MediaItem> mediaItem{workMediaItem};
    std::int32_t vtype{1};

    VidroVideoItemInfo() = default;
    // An entry for a file of the phone's album.
    explicit VidroVideoItemInfo(const UAlbumInfo& album) {
        playUrl = "file://" + album.path;
        workMediaItem->mediaPath = {0, playUrl};
        duration = album.duration;
        poster = album.url;
        quality = kAlbumVideoType;
        width = album.width;
        height = album.height;
        workTitle = album.name;
    }
};

} // namespace vr

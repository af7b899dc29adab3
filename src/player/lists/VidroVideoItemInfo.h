// One entry of a play list: a work record of the server (a live room included) with the player's media
// item made from it. The media item is the very object the play queue holds.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/media/Sprite.h"
#include "net/records/WorkRecords.h"
#include "player/core/MediaItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct VidroVideoItemInfo : UserWork {
    VidroVideoItemInfo() = default;
    // A work (feedType 1) or a live room (feedType 2) at a path of that kind.
    VidroVideoItemInfo(const UserWork& work, engine::video::PathKind kind);
    // Every album file starts as a 180° left-right video; the album screen applies the user's own choice.
    static constexpr std::int16_t kAlbumVideoType = 111;
    // An entry for a file of the phone's album.
    explicit VidroVideoItemInfo(const UAlbumInfo& album);

    // A new media item at the address, with the code as its type when it is one of the nine; stored
    // as this entry's item. An empty address logs and gives an empty item, leaving the entry's as it was.
    std::shared_ptr<MediaItem> CreatMediaItem(const std::string& address, engine::video::PathKind kind,
                                              std::int32_t code);
    const std::shared_ptr<MediaItem>& GetMediaItem() const { return mediaItem; }

    std::string path;
    std::shared_ptr<MediaItem> mediaItem{std::make_shared<MediaItem>()};
    std::int32_t vtype{1}; // 2 marks an advert
    std::shared_ptr<engine::Sprite> ImageSprite;
};

} // namespace vr

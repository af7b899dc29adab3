// The player's play queue: which media item is open and whether a switch to another one is under way.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "player/MediaItem.h"

#include <memory>

namespace vr {

class MediaItemListManager final : public engine::Component {
public:
    // The queue of the current scene, found on first use and kept; null while there is none.
    static MediaItemListManager* Instance();

    void OnDestroy() override;

    // The media item now opened; null before the first.
    std::shared_ptr<MediaItem> CurrentItem;
    bool isJumpVideo{false};
};

} // namespace vr

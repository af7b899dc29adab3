// The play-list model behind the main player: which kind of list is playing.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "player/VidroVideoItemInfo.h"

#include <memory>
#include <vector>

namespace vr {

enum class PlayingListType { recomend = 0, ualbum = 1, userwork = 2, editor = 3, search = 4 };

class MainVideoPlayListController final : public engine::Component {
public:
    static constexpr const char* kObjectName = "MainVideoPlayListController";

    // The one model, made on an object of its own on first use.
    static MainVideoPlayListController& GetInstance();

    // The entry at the current index of the list now playing (the edited video for the editor); null when
    // that list lacks it.
    std::shared_ptr<VidroVideoItemInfo> GetCurrentPlayVidroItemInfo() const;
    void RemoveAllUAlbums();
    // Appends an entry for the album file to the local-album list and returns it.
    std::shared_ptr<VidroVideoItemInfo> AddUAlbumVidroVideo(const UAlbumInfo& album);

    void OnDestroy() override;

    std::vector<std::shared_ptr<VidroVideoItemInfo>> recommendVidroPlayList;
    std::vector<std::shared_ptr<VidroVideoItemInfo>> UAlbumVidroPlayList;
    std::shared_ptr<VidroVideoItemInfo> editingVideo;
    PlayingListType currentPlayType{PlayingListType::recomend};
    int currentPlayIndex{0};
};

} // namespace vr

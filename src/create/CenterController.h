// The media centre on the persistent "CenterController" object: the phone album's entries, read once
// through the gallery reader and kept, and the album covers through the cover cache it brings.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

class CenterController final : public engine::Component {
public:
    using AlbumSuccess = engine::Delegate<void(const std::vector<UAlbumInfo>& entries)>;
    using AlbumFailure = engine::Delegate<void()>;
    // An owned handler is dropped, unheard, once its owner is gone.
    using CoverLoaded = engine::Delegate<void(const std::shared_ptr<engine::Texture2D>&)>;

    // The media centre of the loaded scenes, found on first use and kept; null when there is none.
    static CenterController* Instance();

    // The kept entries when there are any, else the gallery's (photos included when asked), newest first.
    // The failure runs when the gallery answers something that is no list of entries.
    void GetLocalAlbumDatas(AlbumSuccess success, AlbumFailure failure, bool isGetPhoto);
    // The cached cover of an album item at once, else a read of the photo (kind 16) or the video's cover
    // of at most imageSize pixels, in place of a read still under way.
    void LoadImageWithUrl(const std::string& path, int mediaKind, CoverLoaded success, int imageSize,
                          const std::string& suffix);

    std::vector<UAlbumInfo> albumInfos;

    void Awake() override;

private:
    engine::CoroutineHandle m_coverLoad;
};

} // namespace vr

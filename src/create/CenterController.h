// The media centre on the persistent "CenterController" object: the phone album's entries, read through
// the gallery album model and kept, the album covers through the cover cache it brings, and the storage
// access the gallery needs.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"

#include <functional>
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

    // The kept entries when they were read with the same flag, else the gallery's (photos included when
    // asked), newest first. Exactly one of the two callbacks answers each call.
    void GetLocalAlbumDatas(AlbumSuccess success, AlbumFailure failure, bool isGetPhoto);
    // The gallery's videos and photos, not kept.
    void GetPhotos(AlbumSuccess success, AlbumFailure failure);
    // Forgets the kept entries, so the next request reads the gallery again.
    void ForgetAlbum();
    // The cached cover of an album item at once, else a read of the photo (kind 16) or the video's cover
    // of at most imageSize pixels; every read runs to its end.
    void LoadImageWithUrl(const std::string& path, int mediaKind, CoverLoaded success, int imageSize,
                          const std::string& suffix);
    // Storage access by the system's version: the storage write permission up to Android 12, the media
    // permissions after it. Complete runs once, true when every permission asked for is granted.
    void CheckPermission(std::function<void(bool granted)> complete);

    std::vector<UAlbumInfo> albumInfos;

    void Awake() override;

private:
    bool m_albumWithPhotos{false};
};

} // namespace vr

/*
 * Enabling the view reloads whatever path and type it last remembered. Each load first falls back
 * to the placeholder, then tries the shared cache, and only then starts a gallery read that
 * finishes later in a coroutine callback. That callback stores the cover for everyone but shows it
 * only if this view still wants the same path.
 */
#include "widgets/images/ZAVImageView.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

#include <fmt/core.h>

namespace vr {

ENGINE_COMPONENT(ZAVImageView)

void ZAVImageView::Start() {
    Radius = 4;
    TriangleNum = 60;
}

void ZAVImageView::OnEnable() {
    LoadImageWithMedia(_imageUrl, _mediaCoverType);
}

void ZAVImageView::SetLoading(bool shown) {
    if (CoverImageLoading)
        CoverImageLoading->SetActive(shown);
}

void ZAVImageView::ClearRawImage() {
    SetLoading(false);
    // Loaded on first need and then kept, so later resets reuse the same texture.
    if (!_defaultTexture)
        _defaultTexture = engine::Resources::LoadTexture("gray");
    texture = _defaultTexture;
}

void ZAVImageView::LoadImageWithMedia(const std::string& path, int mediaType) {
    ClearRawImage();
    _imageUrl = path;
    _mediaCoverType = mediaType;
    // LoadCover stores under a key built from the same arguments; change both together or lookups
    // will miss.
    std::string key = YQURLExtension::GetVideoCacheUrl(path, mediaType, "");
    if (auto* cache = TextureCache::Instance(); cache && cache->IsHaveTextureInCache(key)) {
        if (auto cached = cache->GetTexture(key)) {
            texture = cached;
            SetLoading(false);
            return;
        }
    }
    // Also reached when the cache is absent or returns a null texture. An empty path starts no
    // read.
    if (!path.empty())
        LoadCover(path, mediaType);
}

void ZAVImageView::LoadCover(const std::string& path, int mediaType) {
    SetLoading(true);
    engine::Log::Error(fmt::format("[Load Cover]: Load Task {}-{}", path, mediaType));
    bool isPhoto = mediaType == YQURLExtension::kPhoto;
    auto task = StartCoverRead(path, !isPhoto, isPhoto ? 600 : 280, true);
    engine::Ref<ZAVImageView> self(this);
    StartCoroutine(AwaitCover(task, [self, path, mediaType](const platform::GalleryTask& done) {
        if (!self)
            return;
        if (done.IsFaulted()) {
            engine::Log::Error("[Load Cover]: Error Task " + done.error());
            return;
        }
        auto cover = done.result();
        // Caching comes before the path check, so a cover that arrives too late for this view
        // still serves later loads.
        if (auto* cache = TextureCache::Instance()) {
            cache->AddTexture(YQURLExtension::GetVideoCacheUrl(path, mediaType, ""), cover);
            engine::Log::Error("[Load Video Cover]: Success add Cache");
        }
        // If the view moved from A to B while A was loading, A's late result must not replace B's
        // picture.
        if (path != self->_imageUrl)
            return;
        engine::Log::Error("[Load Video Cover]: Success Task texture");
        self->texture = cover;
        self->SetLoading(false);
    }));
}

} // namespace vr

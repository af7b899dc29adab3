#include "create/CenterController.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(CenterController)

CenterController* CenterController::Instance() {
    return engine::KeptOrFound<CenterController>();
}

void CenterController::Awake() {
    engine::LastInstance<CenterController>() = this;
    engine::DontDestroyOnLoad(sceneObject());
    if (!GetComponent<TextureCache>())
        sceneObject()->AddComponent<TextureCache>();
}

void CenterController::GetLocalAlbumDatas(AlbumSuccess success, AlbumFailure failure, bool isGetPhoto) {
    if (!albumInfos.empty() && success.IsAlive()) {
        success(albumInfos);
        return;
    }
    auto& gallery = platform::Services::androidPlugin();
    std::string text = isGetPhoto ? gallery.GetAlbums() : gallery.GetAllVideo();
    ReadReport parse;
    Json list = ParseJsonText(text, parse);
    if (!parse.ok() || !list.is_array()) {
        engine::Log::Error("[CenterController]: the gallery's answer is no list of entries");
        if (failure.IsAlive())
            failure();
        return;
    }
    // Entries that cannot be read are left out; the others are the album.
    ReadReport items;
    std::vector<UAlbumInfo> entries;
    JsonValue<std::vector<UAlbumInfo>>::Read(entries, list, items);
    if (!items.ok())
        engine::Log::Warning("[CenterController]: gallery entries left out: " + items.Summary());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UAlbumInfo& a, const UAlbumInfo& b) { return a.addDate > b.addDate; });
    albumInfos = std::move(entries);
    if (success.IsAlive())
        success(albumInfos);
}

void CenterController::LoadImageWithUrl(const std::string& path, int mediaKind, CoverLoaded success,
                                        int imageSize, const std::string& suffix) {
    std::string key = YQURLExtension::GetVideoCacheUrl(path, mediaKind, suffix);
    auto* cache = GetComponent<TextureCache>();
    if (cache && cache->IsHaveTextureInCache(key))
        if (auto cached = cache->GetTexture(key)) {
            if (success)
                success(cached);
            return;
        }
    StopCoroutine(m_coverLoad);
    auto task = StartCoverRead(path, mediaKind != YQURLExtension::kPhoto, imageSize, false);
    engine::Ref<CenterController> self(this);
    m_coverLoad =
        StartCoroutine(AwaitCover(task, [self, key, path, success](const platform::GalleryTask& done) {
            if (done.IsFaulted()) {
                engine::Log::Error("[CenterController]: no cover for " + path + ": " + done.error());
                return;
            }
            if (self)
                if (auto* cache = self->GetComponent<TextureCache>())
                    cache->AddTexture(key, done.result());
            if (success)
                success(done.result());
        }));
}

} // namespace vr

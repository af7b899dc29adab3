#include "create/CenterController.h"

#include "engine/core/Log.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

namespace vr {

ENGINE_COMPONENT(CenterController)

CenterController* CenterController::Instance() {
    static engine::Ref<CenterController> found;
    if (!found)
        if (auto* object = engine::SceneObject::Find("CenterController"))
            found = object->GetComponent<CenterController>();
    return found.get();
}

void CenterController::Awake() {
    if (!GetComponent<TextureCache>())
        sceneObject()->AddComponent<TextureCache>();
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

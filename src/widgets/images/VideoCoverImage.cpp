/*
 * Shows a placeholder, remembers the wanted path and asks the shared manager for its cover. The
 * manager's coverLoaded event brings a path with each texture, and a cover for any path but the
 * latest is ignored, so a reused element does not show an earlier request's picture.
 */
#include "widgets/images/VideoCoverImage.h"

#include "shell/scene/GameRoot.h"
#include "widgets/images/LoadVideoCoverManager.h"

namespace vr {

ENGINE_COMPONENT(VideoCoverImage)

void VideoCoverImage::Start() {
    Radius = 8;
    TriangleNum = 60;
}

void VideoCoverImage::ClearRawImage() {
    auto* root = GameRoot::Instance();
    auto sprite =
        root && root->AllSpriteAltlas ? root->AllSpriteAltlas->GetSprite("default_photos") : nullptr;
    texture = sprite ? sprite->texture : nullptr;
}

void VideoCoverImage::LoadImageWithMedia(const std::string& path) {
    ClearRawImage();
    _imageUrl = path;
    auto* manager = LoadVideoCoverManager::Instance();
    if (!manager)
        return;
    if (m_listening != manager) {
        // Remembered so that repeated loads do not add a second handler to the same manager.
        m_listening = manager;
        manager->coverLoaded.Add(this,
                                 [this](const std::string& p, const std::shared_ptr<engine::Texture2D>& t) {
                                     LoadImageCallBack(p, t);
                                 });
    }
    manager->LoadImageWithPath(path);
}

void VideoCoverImage::LoadImageCallBack(const std::string& path,
                                        const std::shared_ptr<engine::Texture2D>& cover) {
    if (path == _imageUrl && cover)
        texture = cover;
}

} // namespace vr

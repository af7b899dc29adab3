#include "widgets/images/VideoCoverImage.h"

#include "engine/resources/Resources.h"
#include "widgets/images/LoadVideoCoverManager.h"

namespace vr {

ENGINE_COMPONENT(VideoCoverImage)

void VideoCoverImage::Start() {
    Radius = 8;
    TriangleNum = 60;
}

void VideoCoverImage::ClearRawImage() {
    auto sprite = engine::Resources::LoadSprite("Atlas/AllSpriteAltlas#default_photos");
    texture = sprite ? sprite->texture : nullptr;
}

void VideoCoverImage::LoadImageWithMedia(const std::string& path) {
    ClearRawImage();
    _imageUrl = path;
    auto* manager = LoadVideoCoverManager::Instance();
    if (!manager)
        return;
    if (m_listening != manager) {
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

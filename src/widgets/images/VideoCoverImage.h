// A small rounded video cover that asks the cover manager for its picture and shows it when it comes.
#pragma once

#include "widgets/images/ZAVRawImageRadius.h"

#include <string>

namespace vr {

class LoadVideoCoverManager;

class VideoCoverImage final : public ZAVRawImageRadius {
public:
    void LoadImageWithMedia(const std::string& path);
    void LoadImageCallBack(const std::string& path, const std::shared_ptr<engine::Texture2D>& cover);
    void ClearRawImage();

    std::string _imageUrl;

    void Start() override;

    static void Describe(engine::TypeBuilder<VideoCoverImage>& b) { DescribeRadius(b); }

private:
    engine::Ref<LoadVideoCoverManager> m_listening;
};

} // namespace vr

// The rounded cover of an album cell: shows an item's cover from the cover cache, or reads it from the
// photo or video through the gallery reader and puts it in the cache.
#pragma once

#include "widgets/images/ZAVRawImageRadius.h"

#include <string>

namespace vr {

class ZAVImageView final : public ZAVRawImageRadius {
public:
    void LoadImageWithMedia(const std::string& path, int mediaType);
    void ClearRawImage();

    std::string _imageUrl;
    int _mediaCoverType{256};
    engine::Ref<engine::SceneObject> CoverImageLoading;
    std::shared_ptr<engine::Texture2D> _defaultTexture;

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVImageView>& b) {
        DescribeRadius(b);
        b.Field("CoverImageLoading", &ZAVImageView::CoverImageLoading);
    }

private:
    void SetLoading(bool shown);
    void LoadCover(const std::string& path, int mediaType);
};

} // namespace vr

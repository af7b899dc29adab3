// A raw image with rounded corners: three rectangles in a cross and a quarter-circle fan in each corner,
// the whole texture stretched over the rectangle.
#pragma once

#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"

#include <vector>

namespace vr {

class ZAVRawImageRadius : public engine::RawImage {
public:
    float Radius{2};
    int TriangleNum{20};

    // The cross of three rectangles and the four corner fans, around the middle of the rectangle.
    void PopulateMesh(engine::UIMesh& mesh) const override;
    // Whether a point of the rectangle's local space lies inside the rounded outline.
    bool ContainsLocal(engine::Vec2 local) const;
    // Pointer hits count only inside the rounded outline.
    void Awake() override;
    // One UV per point: the whole texture over a tw x th rectangle centred on the origin.
    static std::vector<engine::Vec2> GetTextureUVS(const std::vector<engine::Vec2>& points, float tw,
                                                   float th);

    template <typename B> static void DescribeRadius(B& b) {
        DescribeGraphic(b);
        b.Field("texture", &engine::RawImage::texture)
            .Field("uvRect", &engine::RawImage::uvRect)
            .Field("Radius", &ZAVRawImageRadius::Radius)
            .Field("TriangleNum", &ZAVRawImageRadius::TriangleNum);
    }
    static void Describe(engine::TypeBuilder<ZAVRawImageRadius>& b) { DescribeRadius(b); }
};

} // namespace vr

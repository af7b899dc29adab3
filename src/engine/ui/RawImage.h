// A texture drawn in a rectangle through a UV window (video frames, downloaded pictures).
#pragma once

#include "engine/media/Texture2D.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();

    // The texture through the UV window over the rectangle.
    void PopulateMesh(UIMesh& mesh) const override;
    std::shared_ptr<Texture2D> mainTexture() const override { return texture; }

    static void Describe(TypeBuilder<RawImage>& b);
};

} // namespace engine

// A sprite drawn in a rectangle, optionally filled only in part (progress bars, radial timers).
#pragma once

#include "engine/media/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

#include <memory>

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image final : public Graphic, public LayoutSource {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type{ImageType::Simple};
    FillMethod fillMethod{FillMethod::Horizontal};
    float fillAmount() const { return m_fillAmount; }
    // Kept within 0..1.
    void SetFillAmount(float amount);
    int fillOrigin{0};
    bool fillClockwise{true};
    bool preserveAspect{false};

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    // The sprite's rectangle, or only its filled part; radial fills of every kind sweep a whole turn.
    void PopulateMesh(UIMesh& mesh) const override;
    std::shared_ptr<Texture2D> mainTexture() const override { return sprite ? sprite->texture : nullptr; }

    float preferredWidth() const override { return sprite ? sprite->rect.width : 0; }
    float preferredHeight() const override { return sprite ? sprite->rect.height : 0; }

    static void Describe(TypeBuilder<Image>& b);

private:
    float m_fillAmount{1};
};

} // namespace engine

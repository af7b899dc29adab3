// A sprite cut to a circle (a triangle fan of `segements` points), whole or as a radial fill from a
// chosen direction; pointer hits count only inside the drawn outline.
#pragma once

#include "engine/media/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace vr {

class CircleImage final : public engine::Graphic {
public:
    enum class RenderType { Simple = 0, Filled = 1 };
    enum class FilledType { Radial360 = 0 };
    enum class Origin360 { Right = 0, Top = 1, Left = 2, Bottom = 3 };

    const std::shared_ptr<engine::Sprite>& Sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);

    RenderType m_RenderType{RenderType::Simple};
    FilledType m_FilledType{FilledType::Radial360};
    Origin360 m_Origin360{Origin360::Right};
    bool m_Clockwise{false};
    float m_FillAmount{1};
    int segements{100};
    // The outline points of the last mesh, in drawing order.
    mutable std::vector<engine::Vec3> vertexCache;

    void PopulateMesh(engine::UIMesh& mesh) const override;
    std::shared_ptr<engine::Texture2D> mainTexture() const override;
    // Whether the screen point lies inside the outline.
    bool IsRaycastLocationValid(engine::Vec2 screenPoint) const;
    // How many outline edges the ray from the local point towards +x crosses (an odd count is inside).
    static int RayCrossing(engine::Vec2 local, const std::vector<engine::Vec3>& outline);

    void Awake() override;

    static void Describe(engine::TypeBuilder<CircleImage>& b);

private:
    std::shared_ptr<engine::Sprite> m_Sprite;
};

} // namespace vr

// Base of everything drawn in a canvas: colour, whether it catches pointer rays, and an optional
// finer hit test than its rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color{Color::White()};
    bool raycastTarget{true};
    // Asked after the rectangle test with the screen point; false lets the ray pass through.
    std::function<bool(Vec2 screenPoint)> hitFilter;

    RectTransform& rectTransform() const;
    // The nearest canvas at or above the object.
    Canvas* canvas() const;
    // The rectangle and the hit filter; visibility and masks are the event system's business.
    bool HitsScreenPoint(Vec2 screen) const;

    void Awake() override;

    template <typename B> static void DescribeGraphic(B& b) {
        b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

} // namespace engine

// Base of everything drawn in a canvas: colour, whether it catches pointer rays, an optional finer hit
// test than its rectangle, and the geometry the renderer draws for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class RectTransform;
class Texture2D;

struct UIVertex {
    Vec3 position; // in the rectangle's local space (the pivot at the origin)
    Color color;
    Vec2 uv; // (0, 0) at the texture's bottom-left corner
};

// Triangles of one graphic, three indices each.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddVert(Vec3 position, Color color, Vec2 uv) { vertices.push_back({position, color, uv}); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // A rectangle with a UV window over it.
    void AddQuad(Rect r, Color color, Rect uv);
};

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

    // What the renderer draws: the rectangle in the graphic's colour unless a graphic builds its own.
    virtual void PopulateMesh(UIMesh& mesh) const;
    // The picture the mesh samples; null draws the vertex colours alone.
    virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }

    void Awake() override;

    template <typename B> static void DescribeGraphic(B& b) {
        b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

} // namespace engine

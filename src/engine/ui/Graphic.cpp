/*
 * Gives every graphic a rectangle to work with, a hit test on it and a default mesh of one quad.
 * Both Awake and the accessor add a missing RectTransform, so the accessor can return a reference.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = sceneObject()->AddComponent<RectTransform>();
    return *rt;
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

bool Graphic::HitsScreenPoint(Vec2 screen) const {
    if (!rectTransform().ContainsScreenPoint(screen))
        return false;
    // An unset filter accepts the whole rectangle.
    return !hitFilter || hitFilter(screen);
}

void UIMesh::AddQuad(Rect r, Color color, Rect uv) {
    auto base = uint32_t(vertices.size());
    AddVert({r.x, r.y, 0}, color, {uv.x, uv.y});
    AddVert({r.x, r.yMax(), 0}, color, {uv.x, uv.yMax()});
    AddVert({r.xMax(), r.yMax(), 0}, color, {uv.xMax(), uv.yMax()});
    AddVert({r.xMax(), r.y, 0}, color, {uv.xMax(), uv.y});
    // The triangles share the diagonal from base to base + 2; indices count from base because the
    // mesh may already hold vertices.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    mesh.AddQuad(rectTransform().rect(), color, {0, 0, 1, 1});
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>())
        sceneObject()->AddComponent<RectTransform>();
}

} // namespace engine

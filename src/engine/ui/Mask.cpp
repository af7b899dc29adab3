/*
 * Both queries walk from an object up to the top of its tree and combine the rectangles of the
 * enabled masks on the way, so nested masks clip together.
 */
#include "engine/ui/Mask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(Mask)

namespace {
// Starts at the parent: a mask does not clip the object it sits on.
template <typename F> void ForMasksAbove(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = object.parent(); o; o = o->parent())
        if (auto* m = o->GetComponent<Mask>(); m && m->isActiveAndEnabled())
            if (auto* rt = RectTransform::Of(o))
                visit(*rt);
}
} // namespace

bool Mask::PassesMasks(const SceneObject& object, Vec2 screen) {
    bool inside = true;
    ForMasksAbove(object, [&](RectTransform& rt) { inside = inside && rt.ContainsScreenPoint(screen); });
    return inside;
}

Rect Mask::VisibleScreenRect(const SceneObject& object) {
    auto* own = RectTransform::Of(&object);
    if (!own)
        return {};
    Rect r = own->screenRect();
    ForMasksAbove(object, [&](RectTransform& rt) {
        Rect m = rt.screenRect();
        float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
        float x1 = std::min(r.xMax(), m.xMax()), y1 = std::min(r.yMax(), m.yMax());
        // Rectangles that miss each other get size 0, not a negative one: 0 to 50 against 80 to
        // 100 gives width 0.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    });
    return r;
}

} // namespace engine

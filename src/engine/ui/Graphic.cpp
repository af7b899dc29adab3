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
    return !hitFilter || hitFilter(screen);
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>())
        sceneObject()->AddComponent<RectTransform>();
}

} // namespace engine

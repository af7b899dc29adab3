#include "engine/ui/Canvas.h"

#include "engine/app/Screen.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(Canvas)

bool Canvas::isRootCanvas() const {
    auto* p = sceneObject()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (auto* p = sceneObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>())
            root = c;
    return root;
}

int Canvas::effectiveSortingOrder() {
    if (overrideSorting || isRootCanvas())
        return sortingOrder;
    return rootCanvas()->sortingOrder;
}

void Canvas::FitToScreen() {
    if (renderMode == CanvasMode::World || !isRootCanvas())
        return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = sceneObject()->AddComponent<RectTransform>();
    float s = scaleFactor > 0 ? scaleFactor : 1;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    transform().SetLocalScale({s, s, s});
    transform().SetLocalRotation({});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w / s, h / s});
    transform().SetPosition({w / 2, h / 2, 0});
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        sceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    FitToScreen();
}

// The screen turns at the end of a frame; the next frame's late update follows it.
void Canvas::LateUpdate() {
    if (renderMode == CanvasMode::World || !isRootCanvas())
        return;
    float s = scaleFactor > 0 ? scaleFactor : 1;
    auto* rt = GetComponent<RectTransform>();
    if (!rt || rt->sizeDelta().x != Screen::width() / s || rt->sizeDelta().y != Screen::height() / s ||
        transform().localScale().x != s)
        FitToScreen();
}

} // namespace engine

/*
 * Fits root screen canvases to the screen and works out the sorting order a canvas's contents use.
 * FitToScreen does the placing with the scale from ScaleForScreen; it runs on enable, and again
 * from LateUpdate once the stored size or scale no longer matches the screen. World and nested
 * canvases keep their own placement.
 */
#include "engine/ui/Canvas.h"

#include "engine/app/Screen.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Canvas)

bool Canvas::isRootCanvas() const {
    auto* p = sceneObject()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

// Walks to the top without stopping at the first canvas found, so the outermost one wins.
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

float Canvas::ScaleForScreen(float w, float h) const {
    if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0 && w > 0 && h > 0) {
        float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
        switch (screenMatchMode) {
        case CanvasMatchMode::Expand:
            return std::min(rw, rh);
        case CanvasMatchMode::Shrink:
            return std::max(rw, rh);
        case CanvasMatchMode::MatchWidthOrHeight: {
            float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 at t 0.5
            // give 2^(0.5 - 0.5) = 1, where a plain average would give 1.25.
            return std::exp2(std::log2(rw) * (1 - t) + std::log2(rh) * t);
        }
        }
    }
    // Falling back to 1 keeps the result positive, as FitToScreen divides by it.
    return scaleFactor > 0 ? scaleFactor : 1;
}

void Canvas::FitToScreen() {
    if (renderMode == CanvasMode::World || !isRootCanvas())
        return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = sceneObject()->AddComponent<RectTransform>();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = ScaleForScreen(w, h);
    transform().SetLocalScale({s, s, s});
    transform().SetLocalRotation({});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // Divided by the scale set above, so the scaled rectangle covers the screen: 1600x1200 at
    // scale 2 gives 800x600.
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
    float s = ScaleForScreen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    auto* rt = GetComponent<RectTransform>();
    if (!rt || rt->sizeDelta().x != Screen::width() / s || rt->sizeDelta().y != Screen::height() / s ||
        transform().localScale().x != s)
        FitToScreen();
}

} // namespace engine

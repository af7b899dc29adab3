// The root of a UI tree: how it is placed (over the screen, before a camera, in the world), its scale
// and its drawing order among other canvases.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

enum class CanvasMode { Overlay = 0, Camera = 1, World = 2 };
// How a screen canvas's scale follows the screen: fixed (scaleFactor), or against a reference resolution.
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// Against the reference: a blend of the width and height ratios (matchWidthOrHeight 0 = width, 1 =
// height, in between on a log scale), the smaller ratio (all of the reference fits), or the larger.
enum class CanvasMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas final : public Component {
public:
    CanvasMode renderMode{CanvasMode::Overlay};
    // The camera object a Camera-mode canvas is shown through (recorded; the runtime draws nothing).
    Ref<SceneObject> worldCamera;
    float scaleFactor{1};
    CanvasScaleMode uiScaleMode{CanvasScaleMode::ConstantPixelSize};
    Vec2 referenceResolution{800, 600};
    CanvasMatchMode screenMatchMode{CanvasMatchMode::MatchWidthOrHeight};
    float matchWidthOrHeight{0};
    int sortingOrder{0};
    // A nested canvas sorts by its own order only when this is set; otherwise by its root's.
    bool overrideSorting{false};

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The order this canvas's contents are drawn and hit at.
    int effectiveSortingOrder();

    // Overlay and Camera canvases cover the screen: their rectangle is the screen at the canvas scale.
    void FitToScreen();
    // The scale the canvas has at this screen size.
    float ScaleForScreen(float width, float height) const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    template <typename B> static void Describe(B& b) {
        b.Field("renderMode", &Canvas::renderMode)
            .Field("worldCamera", &Canvas::worldCamera)
            .Field("scaleFactor", &Canvas::scaleFactor)
            .Field("uiScaleMode", &Canvas::uiScaleMode)
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("screenMatchMode", &Canvas::screenMatchMode)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("overrideSorting", &Canvas::overrideSorting);
    }
};

} // namespace engine

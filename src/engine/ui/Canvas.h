// The root of a UI tree: how it is placed (over the screen, before a camera, in the world), its scale
// and its drawing order among other canvases.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

enum class CanvasMode { Overlay = 0, Camera = 1, World = 2 };

class Canvas final : public Component {
public:
    CanvasMode renderMode{CanvasMode::Overlay};
    // The camera object a Camera-mode canvas is shown through (recorded; the runtime draws nothing).
    Ref<SceneObject> worldCamera;
    float scaleFactor{1};
    int sortingOrder{0};
    // A nested canvas sorts by its own order only when this is set; otherwise by its root's.
    bool overrideSorting{false};

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The order this canvas's contents are drawn and hit at.
    int effectiveSortingOrder();

    // Overlay and Camera canvases cover the screen: their rectangle is the screen at the canvas scale.
    void FitToScreen();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    template <typename B> static void Describe(B& b) {
        b.Field("renderMode", &Canvas::renderMode)
            .Field("worldCamera", &Canvas::worldCamera)
            .Field("scaleFactor", &Canvas::scaleFactor)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("overrideSorting", &Canvas::overrideSorting);
    }
};

} // namespace engine

// Clips its subtree to its rectangle: what lies outside neither shows nor catches the pointer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Mask final : public Component {
public:
    // Whether the mask's own graphic is drawn (it clips either way).
    bool showMaskGraphic{true};

    // False when an enabled mask above the object leaves the screen point outside.
    static bool PassesMasks(const SceneObject& object, Vec2 screen);
    // The part of the object's screen rectangle left by the masks above it (empty when clipped away).
    static Rect VisibleScreenRect(const SceneObject& object);

    template <typename B> static void Describe(B& b) { b.Field("showMaskGraphic", &Mask::showMaskGraphic); }
};

} // namespace engine

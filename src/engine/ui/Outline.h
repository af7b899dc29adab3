// Draws a text's glyphs again around themselves in another colour, so a light label reads on a light
// picture. An outline whose colour is fully transparent draws nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

class Outline final : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    // How far the copies stand from the glyphs, in the label's units.
    Vec2 effectDistance{1, -1};

    static void Describe(TypeBuilder<Outline>& b) {
        b.Field("effectColor", &Outline::effectColor).Field("effectDistance", &Outline::effectDistance);
    }
};

} // namespace engine

// Fits its rectangle into the display's safe area (inset on the sides in landscape, top and
// bottom in portrait), following the safe area when it changes.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace vr {

class SafeAreaRect final : public engine::Component {
public:
    struct Anchors {
        engine::Vec2 min, max;
        bool operator==(const Anchors&) const = default;
    };

    engine::Ref<engine::RectTransform> rect;
    engine::Rect screenSafeArea;
    // The anchors last computed, shared by every instance.
    static Anchors& cacheSafeArea();

    // The anchors for the display as it is now.
    static Anchors AnchorRect();

    void Awake() override;
    void Update() override;

private:
    void Apply(const Anchors& anchors);
};

} // namespace vr

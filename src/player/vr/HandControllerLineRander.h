// Keeps a controller's line behind the forms while the hand rests and brings it in front of them once the
// hand has moved on two checks in a row, so a still ray never covers what it points at.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace engine {
class Canvas;
}

namespace vr {

class HandControllerLineRander final : public engine::Component {
public:
    // the line's drawing (its sorting order is set here)
    engine::Ref<engine::Canvas> lineRenderer;
    int checkTimes{0};

    static constexpr int kBehind = -1;
    static constexpr int kInFront = 5;
    static constexpr double kFirstCheck = 0.5;
    static constexpr double kCheckEvery = 0.3;
    static constexpr float kStillDistance = 0.00005f;

    int sortingOrder() const;
    // One look at how far the hand went since the last.
    void Check();

    void Start() override;
    static void Describe(engine::TypeBuilder<HandControllerLineRander>& b);

private:
    void SetOrder(int order);
    engine::Vec3 m_lastPosition;
};

} // namespace vr

// Puts floating windows where the viewer looks: at the main camera's height, turned to its heading.
#pragma once

namespace engine {
class Transform;
}

namespace vr {

class VESKPositionUtil final {
public:
    // Moves the transform up or down to the main camera's height (x and z kept).
    static void FixPositionYWithMainCamera(engine::Transform& transform);
    // The same, then turns it to the camera's heading only (no pitch, no roll).
    static void FixPositionWithMainCamera(engine::Transform& transform);
};

} // namespace vr

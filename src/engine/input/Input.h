// This frame's input as scripts read it: keys, pointer, touches, axes and the gyroscope.
// What went down or up is true for exactly the one frame in which it happened.
#pragma once

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

#include <string_view>
#include <vector>

namespace engine {

// The phone's motion sensor; off (identity attitude, no rotation) until a script enables it.
class Gyroscope final {
public:
    bool enabled() const;
    void SetEnabled(bool enabled);
    float updateInterval() const;
    void SetUpdateInterval(float seconds);
    Quat attitude() const;
    // Radians per second.
    Vec3 rotationRate() const;
    Vec3 rotationRateUnbiased() const { return rotationRate(); }
    Vec3 gravity() const;
    Vec3 userAcceleration() const;
};

class Input final {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // In screen pixels from the bottom-left corner; z is 0.
    static Vec3 mousePosition();
    static Vec2 mouseScrollDelta();
    // Buttons 0 (primary), 1 (secondary), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int touchCount();
    // A default touch for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // A named axis as last set; "Mouse X" and "Mouse Y" follow the pointer's movement this frame
    // (a tenth of a pixel a unit) unless set explicitly, "Mouse ScrollWheel" the scroll.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static bool gyroSupported();
    static Gyroscope& gyro();
};

} // namespace engine

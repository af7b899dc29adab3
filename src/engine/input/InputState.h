// Plain records of one frame's input, shared by the input system and its read-only views.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// The snapshot gives Began to a finger it had not seen, Moved or Stationary by whether the
// position changed, and Ended once, after which the finger is dropped.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId { 0 };
    Vec2 position;
    // Movement since the previous snapshot; zero in a touch's first frame.
    Vec2 deltaPosition;
    TouchPhase phase { TouchPhase::Began };
    int tapCount { 1 };
};

// Bits describing an XR device; a filter matches devices having all of its bits.
enum XRDeviceCharacteristics : uint32_t {
    // As a filter it asks for no bits, so it matches every device.
    XRNone = 0,
    // Each trait has its own bit so they combine with |: held in hand, controller and left make 4
    // + 64 + 256 = 324.
    XRHeadMounted = 1u << 0,
    XRCamera = 1u << 1,
    XRHeldInHand = 1u << 2,
    XRHandTracking = 1u << 3,
    XREyeTracking = 1u << 4,
    XRTrackedDevice = 1u << 5,
    XRController = 1u << 6,
    XRTrackingReference = 1u << 7,
    XRLeft = 1u << 8,
    XRRight = 1u << 9,
};

// The usual feature names of hand controllers.
namespace XRUsages {
// These strings are the keys of the maps in XRDeviceState and must match them exactly.
inline constexpr const char* primaryButton = "primaryButton";
inline constexpr const char* primaryTouch = "primaryTouch";
inline constexpr const char* secondaryButton = "secondaryButton";
inline constexpr const char* secondaryTouch = "secondaryTouch";
inline constexpr const char* gripButton = "gripButton";
inline constexpr const char* triggerButton = "triggerButton";
inline constexpr const char* menuButton = "menuButton";
inline constexpr const char* primary2DAxisClick = "primary2DAxisClick";
inline constexpr const char* primary2DAxisTouch = "primary2DAxisTouch";
inline constexpr const char* secondary2DAxisClick = "secondary2DAxisClick";
inline constexpr const char* secondary2DAxisTouch = "secondary2DAxisTouch";
inline constexpr const char* userPresence = "userPresence";
inline constexpr const char* trigger = "trigger";
inline constexpr const char* grip = "grip";
inline constexpr const char* primary2DAxis = "primary2DAxis";
inline constexpr const char* secondary2DAxis = "secondary2DAxis";
} // namespace XRUsages

struct XRDeviceState {
    std::string name;
    uint32_t characteristics { 0 };
    // The transparent comparison lets a lookup use a string_view or literal without building a
    // string. The three maps are separate, so one name may appear in several.
    std::map<std::string, bool, std::less<>> buttons;
    std::map<std::string, float, std::less<>> values;
    std::map<std::string, Vec2, std::less<>> axes;
};

struct HapticImpulse {
    unsigned channel;
    float amplitude;
    float duration;
};

struct GyroState {
    Quat attitude;
    Vec3 rotationRate;
    // Points down with length 1 until motion data arrives.
    Vec3 gravity { 0, -1, 0 };
    Vec3 userAcceleration;
};

// Updated in place at each snapshot, which first compares the old pointer, touches and devices
// with the new ones to find what changed.
struct InputFrame {
    std::array<bool, kKeyCodeCount> held {};
    // Both down and up can be true in one frame, with held false, when a key was tapped between
    // two snapshots.
    std::array<bool, kKeyCodeCount> down {};
    std::array<bool, kKeyCodeCount> up {};
    bool anyHeld { false };
    bool anyDown { false };
    Vec2 pointer;
    Vec2 pointerDelta;
    Vec2 scroll;
    std::vector<Touch> touches;
    std::map<std::string, float, std::less<>> axes;
    GyroState gyro;
    std::map<int, XRDeviceState> devices; // connected ones, by id
};

} // namespace engine

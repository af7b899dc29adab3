// The hand controllers of a standalone headset: they connect and disconnect, and report buttons, a joystick
// and a grip, which the engine's input shows as XR devices, and where each hand is and points. A desktop has
// none; the stand-in connects the hands a script names and takes their buttons and sticks from its lines.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <optional>
#include <string>

namespace platform {

enum class Hand { Left = 0, Right = 1 };

// A hand's place in the headset's tracking space (metres; it points along its rotation's forward).
struct HandPose {
    engine::Vec3 position;
    engine::Quat rotation;
};

class XrControllers {
public:
    virtual ~XrControllers() = default;
    virtual bool connected(Hand hand) const = 0;
    // None while the hand is not connected.
    virtual std::optional<HandPose> pose(Hand hand) const = 0;
};

class SimXrControllers final : public XrControllers {
public:
    bool connected(Hand hand) const override;
    // A connected hand rests low beside the head, pointing ahead, until it is aimed.
    std::optional<HandPose> pose(Hand hand) const override;

    void Connect(Hand hand);
    // What the hand held down is let go with it: the device, and its buttons, are gone at the next frame.
    void Disconnect(Hand hand);
    // A usage name ("primaryButton", "gripButton", ...); the grip button also moves the grip value.
    void SetButton(Hand hand, const std::string& usage, bool pressed);
    // Raw axes as the controller reports them: x right, y negative when pushed away from the user.
    void SetStick(Hand hand, engine::Vec2 axes);
    // Points the hand: degrees to the right and up from straight ahead.
    void Aim(Hand hand, float yaw, float pitch);

    // A script line: "controller [left|right] connect|disconnect", "controller [left|right] BUTTON down|up"
    // (a usage name or primary, secondary, grip, trigger, menu, stick), "controller [left|right] aim YAW
    // PITCH" (degrees, right and up), or "stick [left|right] X Y" with both within -1..1. A hand that is
    // not connected connects first. Empty when understood, else why not.
    std::string Command(const std::string& line);

private:
    // the device id in the engine's input the hand has, 0 while disconnected
    int DeviceOf(Hand hand) const;
    void EnsureConnected(Hand hand);

    std::array<int, 2> m_device{0, 0};
    // the input system the ids belong to (an engine started afresh has none of them)
    std::array<const void*, 2> m_input{nullptr, nullptr};
    std::array<engine::Quat, 2> m_aim{};
};

} // namespace platform

// The hand controllers of a standalone headset: they connect and disconnect, and report buttons, a joystick
// and a grip, which the engine's input shows as XR devices. A desktop has none; the stand-in connects
// the hands a script names and takes their buttons and sticks from its lines.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <string>

namespace platform {

enum class Hand { Left = 0, Right = 1 };

class XrControllers {
public:
    virtual ~XrControllers() = default;
    virtual bool connected(Hand hand) const = 0;
};

class SimXrControllers final : public XrControllers {
public:
    bool connected(Hand hand) const override;

    void Connect(Hand hand);
    // What the hand held down is let go with it: the device, and its buttons, are gone at the next frame.
    void Disconnect(Hand hand);
    // A usage name ("primaryButton", "gripButton", ...); the grip button also moves the grip value.
    void SetButton(Hand hand, const std::string& usage, bool pressed);
    // Raw axes as the controller reports them: x right, y negative when pushed away from the user.
    void SetStick(Hand hand, engine::Vec2 axes);

    // A script line: "controller [left|right] connect|disconnect", "controller [left|right] BUTTON down|up"
    // (a usage name or primary, secondary, grip, trigger, menu, stick), or "stick [left|right] X Y" with
    // both within -1..1. A hand that is not connected connects first. Empty when understood, else why not.
    std::string Command(const std::string& line);

private:
    // the device id in the engine's input the hand has, 0 while disconnected
    int DeviceOf(Hand hand) const;
    void EnsureConnected(Hand hand);

    std::array<int, 2> m_device{0, 0};
    // the input system the ids belong to (an engine started afresh has none of them)
    std::array<const void*, 2> m_input{nullptr, nullptr};
};

} // namespace platform

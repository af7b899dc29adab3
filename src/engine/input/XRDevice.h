// A connected XR device (headset, hand controller) and its features by usage name, as of this frame.
#pragma once

#include "engine/input/InputState.h"

#include <string>
#include <vector>

namespace engine {

class XRDevice final {
public:
    XRDevice() = default;
    // The device of that id as connected now.
    explicit XRDevice(int id);
    XRDevice(int id, const XRDeviceState& state);

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    uint32_t characteristics() const { return m_characteristics; }
    // Still connected this frame.
    bool isValid() const;
    bool operator==(const XRDevice& o) const { return m_id == o.m_id; }

    // False when the device is gone or does not report that usage.
    bool TryGetFeatureValue(const std::string& usage, bool& value) const;
    bool TryGetFeatureValue(const std::string& usage, float& value) const;
    bool TryGetFeatureValue(const std::string& usage, Vec2& value) const;
    // Recorded (InputSystem::HapticImpulses); false when the device is gone.
    bool SendHapticImpulse(unsigned channel, float amplitude, float duration) const;

private:
    const XRDeviceState* State() const;
    int m_id { 0 };
    std::string m_name;
    uint32_t m_characteristics { 0 };
};

class XRDevices final {
public:
    static std::vector<XRDevice> GetDevices();
    // Devices having every bit of the mask.
    static std::vector<XRDevice> GetDevicesWithCharacteristics(uint32_t mask);
};

} // namespace engine

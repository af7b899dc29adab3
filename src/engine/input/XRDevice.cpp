/*
 * Gives scripts a handle on an XR device that stores its id, name and characteristics and looks up
 * everything else in InputSystem's current frame. A handle can therefore outlive the connection:
 * its queries then return false, while the stored name stays readable.
 */
#include "engine/input/XRDevice.h"

#include "engine/input/InputSystem.h"

namespace engine {

// An id that is not in the frame leaves the name empty and the characteristics zero.
XRDevice::XRDevice(int id) : m_id(id) {
    if (const XRDeviceState* s = State()) {
        m_name = s->name;
        m_characteristics = s->characteristics;
    }
}

XRDevice::XRDevice(int id, const XRDeviceState& state)
    : m_id(id), m_name(state.name), m_characteristics(state.characteristics) {}

// The pointer leads into the frame's own map, so callers use it at once and do not keep it.
const XRDeviceState* XRDevice::State() const {
    auto& devices = InputSystem::Get().frame().devices;
    auto it = devices.find(m_id);
    return it == devices.end() ? nullptr : &it->second;
}

bool XRDevice::isValid() const { return State() != nullptr; }

namespace {
// Leaves value untouched when the usage is missing, so a caller's default survives.
template <typename M, typename V> bool Lookup(const M& map, const std::string& usage, V& value) {
    auto it = map.find(usage);
    if (it == map.end())
        return false;
    value = it->second;
    return true;
}
} // namespace

bool XRDevice::TryGetFeatureValue(const std::string& usage, bool& value) const {
    const XRDeviceState* s = State();
    return s && Lookup(s->buttons, usage, value);
}

bool XRDevice::TryGetFeatureValue(const std::string& usage, float& value) const {
    const XRDeviceState* s = State();
    return s && Lookup(s->values, usage, value);
}

bool XRDevice::TryGetFeatureValue(const std::string& usage, Vec2& value) const {
    const XRDeviceState* s = State();
    return s && Lookup(s->axes, usage, value);
}

bool XRDevice::SendHapticImpulse(unsigned channel, float amplitude, float duration) const {
    if (!isValid())
        return false;
    InputSystem::Get().RecordHaptic(m_id, { channel, amplitude, duration });
    return true;
}

std::vector<XRDevice> XRDevices::GetDevices() { return GetDevicesWithCharacteristics(0); }

std::vector<XRDevice> XRDevices::GetDevicesWithCharacteristics(uint32_t mask) {
    std::vector<XRDevice> out;
    // A mask of 6 accepts characteristics 7 but not 5, since 5 & 6 is 4. A mask of 0 accepts every
    // device, which GetDevices relies on.
    for (auto& [id, state] : InputSystem::Get().frame().devices)
        if ((state.characteristics & mask) == mask)
            out.emplace_back(id, state);
    return out;
}

} // namespace engine

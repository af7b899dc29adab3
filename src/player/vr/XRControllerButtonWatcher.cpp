/*
 * Watches one button on all matching XR devices and reports its presses and releases through two
 * callbacks. Enabling collects the devices already present and subscribes to later arrivals and
 * departures; Update polls the collected ones and calls back only when their combined state
 * changes.
 */
#include "player/vr/XRControllerButtonWatcher.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(XRControllerButtonWatcher)

void XRControllerButtonWatcher::Describe(engine::TypeBuilder<XRControllerButtonWatcher>& b) {
    b.Field("ButtonInputFeature", &XRControllerButtonWatcher::ButtonInputFeature)
        .Field("inputDeviceType", &XRControllerButtonWatcher::inputDeviceType);
}

std::string XRControllerButtonWatcher::UsageOf(InputFeature feature) {
    using namespace engine::XRUsages;
    // Indexed by the feature's number, so the order must match InputFeature. A number outside the
    // table gives an empty usage, with which Connected takes no device.
    static const char* usages[] = {primaryButton,        primaryTouch,         secondaryButton,
                                   secondaryTouch,       gripButton,           triggerButton,
                                   menuButton,           primary2DAxisClick,   primary2DAxisTouch,
                                   secondary2DAxisClick, secondary2DAxisTouch, userPresence};
    auto i = int(feature);
    return i >= 0 && i < int(std::size(usages)) ? usages[i] : std::string();
}

void XRControllerButtonWatcher::Awake() {
    if (!OnInputDown)
        OnInputDown = [] {};
    if (!OnInputUp)
        OnInputUp = [] {};
    m_usage = UsageOf(ButtonInputFeature);
    if (m_usage.empty())
        engine::Log::Error("not found inputFeature: " + std::to_string(int(ButtonInputFeature)));
}

void XRControllerButtonWatcher::OnEnable() {
    // the feature may have been set after the component woke
    m_usage = UsageOf(ButtonInputFeature);
    for (auto& device : engine::XRDevices::GetDevicesWithCharacteristics(inputDeviceType))
        Connected(device);
    auto& input = engine::InputSystem::Get();
    m_connect = input.deviceConnected.Add(this, [this](engine::XRDevice d) {
        // Every wanted characteristic bit must be present; further bits on the device do no harm.
        if ((d.characteristics() & inputDeviceType) == inputDeviceType)
            Connected(d);
    });
    m_disconnect = input.deviceDisconnected.Add(this, [this](engine::XRDevice d) { Disconnected(d); });
}

void XRControllerButtonWatcher::OnDisable() {
    auto& input = engine::InputSystem::Get();
    input.deviceConnected.Remove(m_connect);
    input.deviceDisconnected.Remove(m_disconnect);
    // lastButtonState is kept, so a button held at disabling and released meanwhile gets its up
    // call in the first Update after enabling.
    devicesButton.clear();
}

void XRControllerButtonWatcher::Connected(const engine::XRDevice& device) {
    bool value = false;
    // Only the success of the read matters here: it shows that the device has this button at all.
    if (m_usage.empty() || !device.TryGetFeatureValue(m_usage, value))
        return;
    if (std::find(devicesButton.begin(), devicesButton.end(), device) != devicesButton.end())
        return;
    engine::Log::Info("add device: " + device.name());
    devicesButton.push_back(device);
}

void XRControllerButtonWatcher::Disconnected(const engine::XRDevice& device) {
    std::erase(devicesButton, device);
}

void XRControllerButtonWatcher::Update() {
    bool state = false;
    for (auto& device : devicesButton) {
        bool pressed = false;
        // The devices are joined by "or": with two held, letting go of one reports nothing, and
        // the up comes with the last.
        state = state || (device.TryGetFeatureValue(m_usage, pressed) && pressed);
    }
    // a controller gone while holding the button takes its press with it: one up, as for a release
    if (state == lastButtonState)
        return;
    lastButtonState = state;
    state ? OnInputDown() : OnInputUp();
}

} // namespace vr

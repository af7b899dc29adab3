// Turns one button of every connected hand controller into down and up callbacks: down when the first
// of them presses it, up when the last lets go (or goes away while holding it).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/input/XRDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

enum class InputFeature {
    primaryButton = 0,
    primaryTouch = 1,
    secondaryButton = 2,
    secondaryTouch = 3,
    gripButton = 4,
    triggerButton = 5,
    menuButton = 6,
    primary2DAxisClick = 7,
    primary2DAxisTouch = 8,
    secondary2DAxisClick = 9,
    secondary2DAxisTouch = 10,
    userPresence = 11,
};

class XRControllerButtonWatcher final : public engine::Component {
public:
    InputFeature ButtonInputFeature{InputFeature::primaryButton};
    // device characteristics every watched device has; 0 watches all
    uint32_t inputDeviceType{0};
    std::function<void()> OnInputDown;
    std::function<void()> OnInputUp;

    // The usage a feature means; empty for a value outside the list.
    static std::string UsageOf(InputFeature feature);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<XRControllerButtonWatcher>& b);

private:
    void Connected(const engine::XRDevice& device);
    void Disconnected(const engine::XRDevice& device);

    std::string m_usage;
    bool lastButtonState{false};
    std::vector<engine::XRDevice> devicesButton;
    int m_connect{0}, m_disconnect{0};
};

} // namespace vr

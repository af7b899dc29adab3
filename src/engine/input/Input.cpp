/*
 * Answers scripts' questions about input from the snapshot that InputSystem takes once a frame, so
 * a key pressed between snapshots shows up at the next one. Bad keys and buttons are mapped to
 * slot 0, which the snapshot leaves false. The gyroscope's settings go straight to InputSystem,
 * while its readings come from the frame and turn neutral when it is off.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
const InputFrame& F() { return InputSystem::Get().frame(); }
int Index(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? i : 0;
}
int ButtonIndex(int button) {
    // Buttons share the key arrays, from Mouse0 upwards. Button 3 maps to slot 0 and reads as not
    // pressed.
    return button >= 0 && button <= 2 ? static_cast<int>(KeyCode::Mouse0) + button : 0;
}
bool GyroOn() { return InputSystem::Get().gyroEnabled && InputSystem::Get().gyroSupported(); }
} // namespace

bool Input::GetKey(KeyCode key) { return F().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return F().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return F().up[Index(key)]; }
bool Input::anyKey() { return F().anyHeld; }
bool Input::anyKeyDown() { return F().anyDown; }

Vec3 Input::mousePosition() { return { F().pointer.x, F().pointer.y, 0 }; }
Vec2 Input::mouseScrollDelta() { return F().scroll; }
bool Input::GetMouseButton(int button) { return F().held[ButtonIndex(button)]; }
bool Input::GetMouseButtonDown(int button) { return F().down[ButtonIndex(button)]; }
bool Input::GetMouseButtonUp(int button) { return F().up[ButtonIndex(button)]; }

int Input::touchCount() { return static_cast<int>(F().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = F().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch {};
}
// Refers into the frame, whose touches are replaced at the next snapshot; copy them to keep them
// longer.
const std::vector<Touch>& Input::touches() { return F().touches; }

float Input::GetAxis(std::string_view name) {
    const InputFrame& f = F();
    // An axis that was set wins over the pointer, even when it was set to 0.
    if (auto it = f.axes.find(name); it != f.axes.end())
        return it->second;
    if (name == "Mouse X")
        return f.pointerDelta.x * 0.1f;
    if (name == "Mouse Y")
        return f.pointerDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel")
        return f.scroll.y;
    return 0;
}

bool Input::gyroSupported() { return InputSystem::Get().gyroSupported(); }

Gyroscope& Input::gyro() {
    // One instance can serve whichever engine is current, since it has no fields of its own.
    static Gyroscope g;
    return g;
}

bool Gyroscope::enabled() const { return GyroOn(); }
// The wish is stored even without a sensor; enabled() stays false until support is reported too.
void Gyroscope::SetEnabled(bool enabled) { InputSystem::Get().gyroEnabled = enabled; }
float Gyroscope::updateInterval() const { return InputSystem::Get().gyroUpdateInterval; }
void Gyroscope::SetUpdateInterval(float seconds) { InputSystem::Get().gyroUpdateInterval = seconds; }
Quat Gyroscope::attitude() const { return GyroOn() ? F().gyro.attitude : Quat::Identity(); }
Vec3 Gyroscope::rotationRate() const { return GyroOn() ? F().gyro.rotationRate : Vec3 {}; }
// Zero while off, not the downward default of GyroState.
Vec3 Gyroscope::gravity() const { return GyroOn() ? F().gyro.gravity : Vec3 {}; }
Vec3 Gyroscope::userAcceleration() const { return GyroOn() ? F().gyro.userAcceleration : Vec3 {}; }

} // namespace engine

// The engine's input: what the host or a test feeds in (keys, pointer, touches, axes, gyroscope,
// XR devices, microphone samples) and the snapshot the frame reads. Values fed between frames take
// effect at the next frame's input phase, so "went down this frame" holds for exactly one frame.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/input/InputState.h"
#include "engine/media/AudioClip.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class XRDevice;

class InputSystem final {
public:
    // The current engine's input.
    static InputSystem& Get();

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Feeding. A press and a release before the same snapshot show as down and up in one frame.
    // A window's text comes apart from its keys; its key presses type no character then.
    void PressKey(KeyCode key, bool typesCharacter = true);
    void ReleaseKey(KeyCode key);
    void SetPointerPosition(Vec2 position);
    void PressPointer(int button = 0);
    void ReleasePointer(int button = 0);
    void Scroll(Vec2 delta);
    // A finger down or moved to a position; EndTouch lifts it.
    void SetTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId);
    // A named axis keeps its value until set again ("Horizontal", "Mouse X", ...).
    void SetAxis(const std::string& name, float value);
    void SetGyroSupported(bool supported);
    void SetGyro(Quat attitude, Vec3 rotationRate);
    void SetGyroMotion(Vec3 gravity, Vec3 userAcceleration);

    // XR devices by id; connect and disconnect events are raised at the snapshot.
    int ConnectXRDevice(std::string name, uint32_t characteristics);
    void DisconnectXRDevice(int id);
    void SetXRButton(int id, const std::string& usage, bool pressed);
    void SetXRValue(int id, const std::string& usage, float value);
    void SetXRAxis(int id, const std::string& usage, Vec2 value);
    std::vector<HapticImpulse> HapticImpulses(int id) const;

    void SetMicrophoneDevices(std::vector<std::string> names);
    // Samples heard by a microphone ("" is the first) since the last frame; kept only while it records.
    void FeedMicrophone(const std::vector<float>& samples, const std::string& device = {});

    // Reading (Input, XRDevice and Microphone are the views scripts use).
    const InputFrame& frame() const { return m_frame; }
    bool gyroSupported() const { return m_gyroSupported; }
    bool gyroEnabled { false };
    // Asked at each snapshot while the gyroscope is on, with the unscaled seconds since the last frame: a
    // sensor facility sets the gyroscope's values here (SetGyro) before the frame reads them.
    std::function<void(double dt)> onGyroSample;
    float gyroUpdateInterval { 0.0167f };
    Event<XRDevice> deviceConnected;
    Event<XRDevice> deviceDisconnected;
    void RecordHaptic(int id, HapticImpulse impulse);

    struct Recording {
        std::string device;
        std::shared_ptr<AudioClip> clip;
        bool loop { false };
        bool recording { false };
        int position { 0 };
    };
    const std::vector<std::string>& microphoneDevices() const { return m_micDevices; }
    // The device a name means ("" is the first); empty when there is none.
    std::string ResolveMicrophone(const std::string& name) const;
    Recording* FindRecording(const std::string& device);
    Recording& StartRecording(const std::string& device);

    // Called in the input phase of each frame.
    void TakeSnapshot();

private:
    void SetKey(KeyCode key, bool held);

    InputFrame m_frame;
    // what was fed since the last snapshot
    std::array<bool, kKeyCodeCount> m_held {};
    std::array<bool, kKeyCodeCount> m_pressed {};
    std::array<bool, kKeyCodeCount> m_released {};
    Vec2 m_pointer;
    Vec2 m_scroll;
    struct Finger {
        Vec2 position;
        bool ended { false };
    };
    std::map<int, Finger> m_fingers;
    std::map<std::string, float, std::less<>> m_axes;
    bool m_gyroSupported { true };
    GyroState m_gyro;
    std::map<int, XRDeviceState> m_devices;
    std::map<int, std::vector<HapticImpulse>> m_haptics;
    int m_nextDevice { 1 };
    std::vector<std::string> m_micDevices { "Microphone" };
    std::vector<std::pair<std::string, std::vector<float>>> m_micSamples;
    std::vector<Recording> m_recordings;
    int m_hook { 0 };
};

} // namespace engine

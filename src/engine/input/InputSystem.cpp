/*
 * Collects input from the host between frames and publishes it as one InputFrame. The setters
 * change pending state; a hook in the engine's Input phase runs TakeSnapshot, which copies that
 * state so that readers see the same values all frame. Held keys, pointer, axes and gyro values
 * carry over, while presses, releases, scroll and microphone samples are used up. The snapshot
 * also advances recordings and, last of all, announces devices that came or went.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/KeyboardEvents.h"
#include "engine/input/XRDevice.h"

#include <algorithm>

namespace engine {

namespace {
int KeyIndex(KeyCode key) {
    int i = static_cast<int>(key);
    // Slot 0 stands for an invalid key, and SetKey ignores it.
    return i > 0 && i < kKeyCodeCount ? i : 0;
}
KeyCode PointerKey(int button) {
    return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}
} // namespace

InputSystem& InputSystem::Get() {
    return Engine::Current().Service<InputSystem>();
}

InputSystem::InputSystem() {
    m_hook = Engine::Current().AddFrameHook(FramePhase::Input, [this] { TakeSnapshot(); });
}

InputSystem::~InputSystem() {
    // The hook captures this object, so it must not outlive it. The engine may already be gone
    // here, and then there is nothing to remove it from.
    if (Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(m_hook);
}

void InputSystem::SetKey(KeyCode key, bool held) {
    int i = KeyIndex(key);
    // Repeating the current state is no new press or release, so a key that auto-repeats goes down
    // once.
    if (i == 0 || m_held[i] == held)
        return;
    // Edges are latched apart from the held state, so a tap that begins and ends before the
    // snapshot is still reported.
    m_held[i] = held;
    (held ? m_pressed : m_released)[i] = true;
}

// A press is also a key event, so text fields see it in order with its character.
void InputSystem::PressKey(KeyCode key, bool typesCharacter) {
    auto held = [this](KeyCode a, KeyCode b) { return m_held[KeyIndex(a)] || m_held[KeyIndex(b)]; };
    // Modifiers are read before the key itself is marked held, so pressing Shift alone does not
    // report Shift as its own modifier.
    KeyModifiers mods{held(KeyCode::LeftShift, KeyCode::RightShift),
                      held(KeyCode::LeftControl, KeyCode::RightControl),
                      held(KeyCode::LeftAlt, KeyCode::RightAlt), false};
    SetKey(key, true);
    KeyEvent event = KeyEvent::Key(key, mods);
    if (!typesCharacter)
        event.character = 0;
    // Pushed even when the key was already held, so text fields get repeats that SetKey ignores.
    KeyboardEvents::Get().Push(event);
}
void InputSystem::ReleaseKey(KeyCode key) {
    SetKey(key, false);
}
void InputSystem::SetPointerPosition(Vec2 position) {
    m_pointer = position;
}
void InputSystem::PressPointer(int button) {
    SetKey(PointerKey(button), true);
}
void InputSystem::ReleasePointer(int button) {
    SetKey(PointerKey(button), false);
}
void InputSystem::Scroll(Vec2 delta) {
    // Adds up until the snapshot takes it: two steps of 1 are reported as 2.
    m_scroll = m_scroll + delta;
}

void InputSystem::SetTouch(int fingerId, Vec2 position) {
    m_fingers[fingerId] = {position, false};
}

void InputSystem::EndTouch(int fingerId) {
    // Only marks the finger; the entry must stay until the snapshot has reported its end.
    if (auto it = m_fingers.find(fingerId); it != m_fingers.end())
        it->second.ended = true;
}

void InputSystem::SetAxis(const std::string& name, float value) {
    m_axes[name] = value;
}
void InputSystem::SetGyroSupported(bool supported) {
    m_gyroSupported = supported;
}

void InputSystem::SetGyro(Quat attitude, Vec3 rotationRate) {
    m_gyro.attitude = attitude;
    m_gyro.rotationRate = rotationRate;
}

void InputSystem::SetGyroMotion(Vec3 gravity, Vec3 userAcceleration) {
    m_gyro.gravity = gravity;
    m_gyro.userAcceleration = userAcceleration;
}

int InputSystem::ConnectXRDevice(std::string name, uint32_t characteristics) {
    // A reconnected device gets a new id, so the snapshot, which compares ids, treats it as
    // another device.
    int id = m_nextDevice++;
    m_devices[id] = XRDeviceState{std::move(name), characteristics, {}, {}, {}};
    return id;
}

void InputSystem::DisconnectXRDevice(int id) {
    // The current frame still lists the device until the next snapshot, which also raises
    // deviceDisconnected.
    m_devices.erase(id);
}

void InputSystem::SetXRButton(int id, const std::string& usage, bool pressed) {
    // Values for an unknown id are dropped; using m_devices[id] here would create a device nobody
    // connected.
    if (auto it = m_devices.find(id); it != m_devices.end())
        it->second.buttons[usage] = pressed;
}

void InputSystem::SetXRValue(int id, const std::string& usage, float value) {
    if (auto it = m_devices.find(id); it != m_devices.end())
        it->second.values[usage] = value;
}

void InputSystem::SetXRAxis(int id, const std::string& usage, Vec2 value) {
    if (auto it = m_devices.find(id); it != m_devices.end())
        it->second.axes[usage] = value;
}

void InputSystem::RecordHaptic(int id, HapticImpulse impulse) {
    // Checks the published frame, not the pending devices, so a device connected since the last
    // snapshot takes no impulses yet.
    if (m_frame.devices.count(id))
        m_haptics[id].push_back(impulse);
}

std::vector<HapticImpulse> InputSystem::HapticImpulses(int id) const {
    auto it = m_haptics.find(id);
    return it == m_haptics.end() ? std::vector<HapticImpulse>{} : it->second;
}

void InputSystem::SetMicrophoneDevices(std::vector<std::string> names) {
    m_micDevices = std::move(names);
}

void InputSystem::FeedMicrophone(const std::vector<float>& samples, const std::string& device) {
    // Samples are queued under the resolved name, so an empty name goes to the first device and an
    // unknown one is dropped.
    std::string name = ResolveMicrophone(device);
    if (!name.empty())
        m_micSamples.emplace_back(name, samples);
}

std::string InputSystem::ResolveMicrophone(const std::string& name) const {
    // An empty name means the first device listed. An empty result means there is no such device.
    if (name.empty())
        return m_micDevices.empty() ? std::string() : m_micDevices.front();
    return std::find(m_micDevices.begin(), m_micDevices.end(), name) != m_micDevices.end() ? name
                                                                                           : std::string();
}

InputSystem::Recording* InputSystem::FindRecording(const std::string& device) {
    for (auto& r : m_recordings)
        if (r.device == device)
            return &r;
    return nullptr;
}

InputSystem::Recording& InputSystem::StartRecording(const std::string& device) {
    // One entry per device: an existing one is returned as it was left, with its old clip and
    // position.
    if (Recording* r = FindRecording(device))
        return *r;
    Recording r;
    r.device = device;
    m_recordings.push_back(std::move(r));
    return m_recordings.back();
}

void InputSystem::TakeSnapshot() {
    InputFrame& f = m_frame;
    f.anyHeld = f.anyDown = false;
    // Starts at 1 so that slot 0, where readers send invalid keys, stays false.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        f.held[i] = m_held[i];
        f.down[i] = m_pressed[i];
        f.up[i] = m_released[i];
        f.anyHeld = f.anyHeld || f.held[i];
        f.anyDown = f.anyDown || f.down[i];
    }
    // Cleared once copied, which is what limits an edge to one frame.
    m_pressed.fill(false);
    m_released.fill(false);

    // Must come before f.pointer is overwritten, as it still holds last frame's position: 100 then
    // 130 gives 30.
    f.pointerDelta = m_pointer - f.pointer;
    f.pointer = m_pointer;
    f.scroll = m_scroll;
    m_scroll = {};

    // Built apart from f.touches, which is still searched for each finger's previous position.
    std::vector<Touch> touches;
    for (auto it = m_fingers.begin(); it != m_fingers.end();) {
        Touch t;
        t.fingerId = it->first;
        t.position = it->second.position;
        auto before = std::find_if(f.touches.begin(), f.touches.end(), [&](const Touch& p) {
            // An ended touch is no predecessor, so a finger id used again in the next frame starts
            // a new touch.
            return p.fingerId == it->first && p.phase != TouchPhase::Ended;
        });
        if (before == f.touches.end()) {
            // A finger that came and went between two snapshots appears once, as Ended.
            t.phase = it->second.ended ? TouchPhase::Ended : TouchPhase::Began;
        } else {
            t.deltaPosition = t.position - before->position;
            t.phase = it->second.ended              ? TouchPhase::Ended
                      : (t.deltaPosition == Vec2{}) ? TouchPhase::Stationary
                                                    : TouchPhase::Moved;
        }
        touches.push_back(t);
        it = it->second.ended ? m_fingers.erase(it) : std::next(it);
    }
    f.touches = std::move(touches);
    f.axes = m_axes;
    // Runs before m_gyro is copied, so a sample that the callback sets reaches this same frame. It
    // is given unscaled time, which the time scale does not alter.
    if (onGyroSample && gyroEnabled)
        onGyroSample(Time::unscaledDeltaTime());
    f.gyro = m_gyro;

    // Devices change after the values are in place, so a handler sees the new device's features.
    std::vector<int> gone, added;
    for (auto& [id, _] : f.devices)
        if (!m_devices.count(id))
            gone.push_back(id);
    for (auto& [id, _] : m_devices)
        if (!f.devices.count(id))
            added.push_back(id);
    // The last state of a vanished device is gone from m_devices, so the old map is kept for the
    // disconnect handlers.
    std::map<int, XRDeviceState> previous = std::move(f.devices);
    f.devices = m_devices;

    for (auto& [device, samples] : m_micSamples) {
        Recording* r = FindRecording(device);
        // Samples with no running recording to take them are discarded with the queue below.
        if (!r || !r->recording || !r->clip)
            continue;
        int room = r->clip->samples() * r->clip->channels();
        std::vector<float> take = samples;
        if (!r->loop) {
            // Counted in single values, not frames. For 100 frames of 2 channels at position 90,
            // room is 200 and 20 values are left; a feed of 60 is cut to 20, which is 10 frames,
            // and the recording ends at 100.
            int left = std::max(0, room - r->position * r->clip->channels());
            if (static_cast<int>(take.size()) > left)
                take.resize(static_cast<size_t>(left));
        }
        r->clip->SetData(take, r->position);
        int frames = static_cast<int>(take.size()) / r->clip->channels();
        r->position += frames;
        // A looping position wraps: 95 plus 10 frames in a clip of 100 gives 5. The length check
        // avoids a modulo by zero.
        if (r->loop && r->clip->samples() > 0)
            r->position %= r->clip->samples();
        else if (r->position >= r->clip->samples())
            r->recording = false; // a recording that is not looping ends when its clip is full
    }
    m_micSamples.clear();

    // Handlers run last, when the whole frame is in place, and disconnects come before connects.
    for (int id : gone) {
        m_haptics.erase(id);
        deviceDisconnected.Invoke(XRDevice(id, previous[id]));
    }
    for (int id : added)
        deviceConnected.Invoke(XRDevice(id));
}

} // namespace engine

/*
 * Feeds two simulated hand controllers into the engine's input system, either through direct calls
 * or through text lines given to Command. Each hand keeps a device id, the input system that
 * issued it and an aim rotation. Aim, SetButton and SetStick connect the hand first when needed,
 * so a script may start with any of them. Command checks its words fully before it acts and
 * returns an empty string on success or a message for the user otherwise.
 */
#include "platform/XrControllers.h"

#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace platform {

namespace {
const char* NameOf(Hand hand) {
    return hand == Hand::Left ? "Sim Controller Left" : "Sim Controller Right";
}

// Short names of the script lines for the usual usages.
std::string UsageOf(const std::string& word) {
    static const std::pair<const char*, const char*> shortNames[] = {
        {"primary", engine::XRUsages::primaryButton}, {"secondary", engine::XRUsages::secondaryButton},
        {"grip", engine::XRUsages::gripButton},       {"trigger", engine::XRUsages::triggerButton},
        {"menu", engine::XRUsages::menuButton},       {"stick", engine::XRUsages::primary2DAxisClick},
    };
    for (auto& [shortName, usage] : shortNames)
        if (word == shortName)
            return usage;
    static const char* usages[] = {
        engine::XRUsages::primaryButton,        engine::XRUsages::primaryTouch,
        engine::XRUsages::secondaryButton,      engine::XRUsages::secondaryTouch,
        engine::XRUsages::gripButton,           engine::XRUsages::triggerButton,
        engine::XRUsages::menuButton,           engine::XRUsages::primary2DAxisClick,
        engine::XRUsages::primary2DAxisTouch,   engine::XRUsages::secondary2DAxisClick,
        engine::XRUsages::secondary2DAxisTouch, engine::XRUsages::userPresence,
    };
    for (const char* usage : usages)
        if (word == usage)
            return usage;
    return {};
}

// The whole word must be a finite number within the limit, both ends included: with limit 90, "90"
// passes while "90.5", "30deg" and "nan" fail. On failure out keeps its value.
bool Degrees(const std::string& word, float limit, float& out) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !std::isfinite(v) || v < -limit || v > limit)
        return false;
    out = float(v);
    return true;
}

bool Axis(const std::string& word, float& out) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !std::isfinite(v) || v < -1 || v > 1)
        return false;
    out = float(v);
    return true;
}
} // namespace

// An id counts only while the input system that issued it is still the current one. After a change
// of system this gives 0, so the hand reads as unconnected and the next Connect registers it anew.
int SimXrControllers::DeviceOf(Hand hand) const {
    int i = int(hand);
    return m_input[i] == &engine::InputSystem::Get() ? m_device[i] : 0;
}

bool SimXrControllers::connected(Hand hand) const {
    return DeviceOf(hand) != 0;
}

std::optional<HandPose> SimXrControllers::pose(Hand hand) const {
    if (!connected(hand))
        return std::nullopt;
    // held at the hip, a little out to its side
    engine::Vec3 rest{hand == Hand::Left ? -0.2f : 0.2f, -0.35f, 0.25f};
    // The position is fixed for each hand; only the rotation follows Aim.
    return HandPose{rest, m_aim[int(hand)]};
}

void SimXrControllers::Aim(Hand hand, float yaw, float pitch) {
    // Must come before the aim is stored, because a fresh connection resets it.
    EnsureConnected(hand);
    // Pitch is given as degrees up and negated for the rotation about x: yaw 30 and pitch 10
    // become Euler angles (-10, 30, 0).
    m_aim[int(hand)] = engine::Quat::Euler({-pitch, yaw, 0});
}

// Does nothing for a connected hand, so repeated calls keep its buttons and aim.
void SimXrControllers::Connect(Hand hand) {
    if (connected(hand))
        return;
    auto& input = engine::InputSystem::Get();
    uint32_t side = hand == Hand::Left ? engine::XRLeft : engine::XRRight;
    int id = input.ConnectXRDevice(NameOf(hand), engine::XRHeldInHand | engine::XRTrackedDevice |
                                                     engine::XRController | side);
    // a controller reports every button it has, released, from the start
    for (const char* usage : {engine::XRUsages::primaryButton, engine::XRUsages::secondaryButton,
                              engine::XRUsages::gripButton, engine::XRUsages::triggerButton,
                              engine::XRUsages::menuButton, engine::XRUsages::primary2DAxisClick})
        input.SetXRButton(id, usage, false);
    input.SetXRValue(id, engine::XRUsages::grip, 0);
    input.SetXRValue(id, engine::XRUsages::trigger, 0);
    input.SetXRAxis(id, engine::XRUsages::primary2DAxis, {0, 0});
    // The id and its input system are stored together, as DeviceOf needs both to accept the
    // device.
    m_device[int(hand)] = id;
    m_input[int(hand)] = &input;
    m_aim[int(hand)] = {};
}

void SimXrControllers::Disconnect(Hand hand) {
    // A device of an earlier input system reads as 0 here, so its id is not passed to the current
    // one; the fields are cleared either way.
    if (int id = DeviceOf(hand))
        engine::InputSystem::Get().DisconnectXRDevice(id);
    m_device[int(hand)] = 0;
    m_input[int(hand)] = nullptr;
}

void SimXrControllers::EnsureConnected(Hand hand) {
    Connect(hand);
}

void SimXrControllers::SetButton(Hand hand, const std::string& usage, bool pressed) {
    EnsureConnected(hand);
    auto& input = engine::InputSystem::Get();
    // Read after EnsureConnected, since the connection may just have created the id.
    int id = DeviceOf(hand);
    input.SetXRButton(id, usage, pressed);
    // Grip and trigger also have an analogue value, which follows the button as fully pressed or
    // fully released, so readers of either form agree.
    if (usage == engine::XRUsages::gripButton)
        input.SetXRValue(id, engine::XRUsages::grip, pressed ? 1.0f : 0.0f);
    if (usage == engine::XRUsages::triggerButton)
        input.SetXRValue(id, engine::XRUsages::trigger, pressed ? 1.0f : 0.0f);
}

void SimXrControllers::SetStick(Hand hand, engine::Vec2 axes) {
    EnsureConnected(hand);
    engine::InputSystem::Get().SetXRAxis(DeviceOf(hand), engine::XRUsages::primary2DAxis, axes);
}

// A line is a verb, an optional side and arguments. "controller left trigger down" leaves the
// words "trigger" and "down" once verb and side are removed, and so presses the left trigger.
std::string SimXrControllers::Command(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    if (w.empty())
        return "no controller line";
    std::string verb = w.front();
    w.erase(w.begin());
    // A line that names no side acts on the right hand.
    Hand hand = Hand::Right;
    if (!w.empty() && (w.front() == "left" || w.front() == "right")) {
        hand = w.front() == "left" ? Hand::Left : Hand::Right;
        w.erase(w.begin());
    }
    if (verb == "stick") {
        engine::Vec2 axes;
        // Both numbers are checked before SetStick runs, so a bad line neither connects the
        // controller nor moves its stick.
        if (w.size() != 2 || !Axis(w[0], axes.x) || !Axis(w[1], axes.y))
            return "stick takes [left|right] X Y, each within -1..1 (Y below 0 is pushed away)";
        SetStick(hand, axes);
        return {};
    }
    if (verb != "controller")
        return "not a controller line: " + verb;
    if (w.size() == 1 && (w[0] == "connect" || w[0] == "disconnect")) {
        w[0] == "connect" ? Connect(hand) : Disconnect(hand);
        return {};
    }
    // Tested by its first word alone, so an aim line with wrong numbers gets the aim message
    // instead of the general one.
    if (!w.empty() && w[0] == "aim") {
        float yaw = 0, pitch = 0;
        if (w.size() != 3 || !Degrees(w[1], 180, yaw) || !Degrees(w[2], 90, pitch))
            return "controller aim takes [left|right] aim YAW PITCH, degrees right (-180..180) and up "
                   "(-90..90)";
        Aim(hand, yaw, pitch);
        return {};
    }
    if (w.size() == 2 && (w[1] == "down" || w[1] == "up")) {
        std::string usage = UsageOf(w[0]);
        if (usage.empty())
            return "no controller button " + w[0] +
                   " (primary, secondary, grip, trigger, menu, stick or a usage name)";
        SetButton(hand, usage, w[1] == "down");
        return {};
    }
    return "controller takes [left|right] connect|disconnect, [left|right] BUTTON down|up, or [left|right] "
           "aim "
           "YAW PITCH";
}

} // namespace platform

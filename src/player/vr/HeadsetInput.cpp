/*
 * Splits a text line into words and lets the first one choose the target: the scripted
 * controllers, the gaze press or the station mouse. An error comes back as text and an empty
 * string means success, so callers must test for emptiness.
 */
#include "player/vr/HeadsetInput.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "platform/Services.h"
#include "player/vr/RokidStationMouseRaycaster.h"

#include <sstream>
#include <vector>

namespace vr {

void HeadsetInput::GazePress(bool down) {
    auto& input = engine::InputSystem::Get();
    down ? input.PressPointer(0) : input.ReleasePointer(0);
}

namespace {
RokidStationMouseRaycaster* StationMouse() {
    // The search includes inactive objects, because SetStationMouse(false) switches off the very
    // object that a later "station on" has to find.
    return engine::SceneObject::FindObjectOfType<RokidStationMouseRaycaster>(true);
}
} // namespace

void HeadsetInput::SetStationMouse(bool on) {
    if (RokidStationMouseRaycaster* mouse = StationMouse())
        mouse->sceneObject()->SetActive(on);
}

bool HeadsetInput::stationMouseOn() {
    RokidStationMouseRaycaster* mouse = StationMouse();
    return mouse && mouse->sceneObject()->activeInHierarchy();
}

std::string HeadsetInput::Command(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    if (w.empty())
        return "no input line";
    if (w[0] == "controller" || w[0] == "stick") {
        // Only the simulated controllers take script lines; with another implementation the cast
        // gives null and the line is refused.
        auto* sim = dynamic_cast<platform::SimXrControllers*>(&platform::Services::xrControllers());
        return sim ? sim->Command(line) : "these controllers are not scripted";
    }
    if (w[0] == "gaze") {
        if (w.size() != 2 || (w[1] != "tap" && w[1] != "down" && w[1] != "up"))
            return "gaze takes tap, down or up";
        // A tap passes both tests and so presses and releases within one call; down only presses
        // and up only releases.
        if (w[1] != "up")
            GazePress(true);
        if (w[1] != "down")
            GazePress(false);
        return {};
    }
    if (w[0] == "station") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
            return "station takes on or off";
        if (!StationMouse())
            return "this scene has no station mouse";
        SetStationMouse(w[1] == "on");
        return {};
    }
    return "not a headset input line: " + w[0];
}

} // namespace vr

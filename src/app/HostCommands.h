// The host's input lines: click PATH, drag PATH FROM TO, mouse down X,Y|move X,Y|up, type PATH TEXT, key
// NAME, wait SECONDS, screen, shot FILE.png, scene NAME, open FORM, gyro X Y Z [SECONDS], controller ...,
// stick X Y, gaze tap, station on|off, quit. Lines queue up and run in order; a wait holds the ones after it
// while frames go on.
#pragma once

#include "app/ScreenText.h"
#include "engine/core/Math.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

namespace vr::app {

class HostCommands final {
public:
    // Input lines are echoed in messages at most this long (bytes, before escaping).
    static constexpr size_t kEchoLimit = 160;

    // Whether a change of running times alone (a playing video's position) prints the screen again: a
    // script's output keeps them; a user at the prompt gets the screen when something else changed.
    bool printTimeChanges{true};

    // Feeds a key to the input layer; false when the name is unknown. Unset: keys are refused.
    std::function<bool(const std::string& name)> onKey;
    // Writes the picture drawn last to a PNG file; an empty answer, or why it could not.
    std::function<std::string(const std::string& path)> onShot;
    // Loads a scene by name, and shows a VR form by its resource path (what another screen of the app would
    // open); each answers empty, or why it could not. Unset: refused.
    std::function<std::string(const std::string& name)> onScene;
    std::function<std::string(const std::string& path)> onOpen;
    // "gyro X Y Z [SECONDS]" (degrees per second about the phone's axes), "gyro stop", "gyro reset": the
    // scripted gyroscope; answers empty, or why not. Unset: refused.
    std::function<std::string(const std::string& words)> onGyro;
    // A "live ..." line (app/LiveLines.h); answers empty, or why it could not.
    std::function<std::string(const std::string& rest)> onLive;
    // The headset's other inputs, the whole line: "controller ...", "stick ...", "gaze tap|down|up",
    // "station on|off"; answers empty, or why not. Unset: refused.
    std::function<std::string(const std::string& line)> onDevice;
    // "clipboard TEXT" ("\n" for a line break) or "clipboard shared" (the text handed to the share sheet
    // last): what the user copies; answers the text copied, or why not. Unset: refused.
    std::function<std::string(const std::string& rest, std::string& copied)> onClipboard;
    // More lines by their first word ("face pass", "permission CAMERA never", ...): the rest of the line goes
    // to the handler, which answers empty, or why it could not.
    std::map<std::string, std::function<std::string(const std::string& rest)>> verbs;
    // Where the screen and messages go.
    std::function<void(const std::string& text)> print;

    // A "quit" that comes while a wait holds the lines ends that wait (and any waits before it).
    void Add(std::string line);
    // The user is done typing: a wait under way ends, and the lines left run without waiting.
    void EndOfInput();
    // Runs the queued lines that are due at this unscaled time, once the first frame has run.
    void Pump(double now);
    bool idle(double now) const { return m_lines.empty() && now >= m_resumeAt; }
    // Whether lines wait, and the unscaled time the next one is due (a wait under way).
    bool hasLines() const { return !m_lines.empty(); }
    double resumeAt() const { return m_resumeAt; }
    bool quitRequested() const { return m_quit; }
    // Prints the screen when it changed since it was last printed.
    void PrintIfChanged();

    // The line as a message may show it: control bytes spelled out, cut to kEchoLimit.
    static std::string Echo(const std::string& line);
    // Control bytes spelled out, nothing cut.
    static std::string Spell(const std::string& text);
    // A click's or a typing's error: the objects' paths it names stay whole (the one in the way, the one
    // clicked); only a long path the user gave that names no object is cut.
    static std::string EchoError(const std::string& error, const std::string& path);

private:
    void Run(const std::string& line, double now);
    void Say(const std::string& text) const;
    void EndWaits();

    std::deque<std::string> m_lines;
    double m_resumeAt{0};
    double m_now{0};
    bool m_noMoreWaits{false};
    bool m_quit{false};
    ScreenText m_screen;
    // The mouse's last point, where its button goes up.
    engine::Vec2 m_mouseAt{0, 0};
};

} // namespace vr::app

// The host's input lines: click PATH, type PATH TEXT, key NAME, wait SECONDS, screen, shot FILE.png,
// quit. Lines queue up and run in order; a wait holds the ones after it while frames go on.
#pragma once

#include "app/ScreenText.h"

#include <deque>
#include <functional>
#include <string>

namespace vr::app {

class HostCommands final {
public:
    // Feeds a key to the input layer; false when the name is unknown. Unset: keys are refused.
    std::function<bool(const std::string& name)> onKey;
    // Writes the picture drawn last to a PNG file; an empty answer, or why it could not.
    std::function<std::string(const std::string& path)> onShot;
    // Where the screen and messages go.
    std::function<void(const std::string& text)> print;

    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    // Runs the queued lines that are due at this unscaled time.
    void Pump(double now);
    bool idle(double now) const { return m_lines.empty() && now >= m_resumeAt; }
    bool quitRequested() const { return m_quit; }
    // Prints the screen when it changed since it was last printed.
    void PrintIfChanged();

private:
    void Run(const std::string& line, double now);
    void Say(const std::string& text) const;

    std::deque<std::string> m_lines;
    double m_resumeAt{0};
    bool m_quit{false};
    ScreenText m_screen;
};

} // namespace vr::app

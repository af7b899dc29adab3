#include "app/HostCommands.h"

#include "engine/ui/UserActions.h"

#include <cstdlib>

namespace vr::app {

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits "verb rest" at the first space.
std::pair<std::string, std::string> Split(const std::string& s) {
    auto sp = s.find(' ');
    if (sp == std::string::npos)
        return {s, {}};
    return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}
} // namespace

void HostCommands::Say(const std::string& text) const {
    if (print)
        print(text);
}

void HostCommands::PrintIfChanged() {
    if (auto s = m_screen.TakeIfChanged())
        Say(*s);
}

void HostCommands::Pump(double now) {
    while (!m_quit && !m_lines.empty() && now >= m_resumeAt) {
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        Run(line, now);
    }
}

void HostCommands::Run(const std::string& raw, double now) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#')
        return;
    auto [verb, rest] = Split(line);
    if (verb == "quit") {
        m_quit = true;
    } else if (verb == "screen") {
        Say(m_screen.Take());
    } else if (verb == "wait") {
        char* end = nullptr;
        double s = std::strtod(rest.c_str(), &end);
        if (rest.empty() || *end || s < 0)
            Say("! wait takes a number of seconds: " + line + "\n");
        else
            m_resumeAt = now + s;
    } else if (verb == "click") {
        if (auto err = engine::UserActions::Click(rest); !err.empty())
            Say("! " + err + "\n");
    } else if (verb == "type") {
        auto [path, text] = Split(rest);
        if (auto err = engine::UserActions::Type(path, text); !err.empty())
            Say("! " + err + "\n");
    } else if (verb == "shot") {
        std::string err = rest.empty() ? "shot takes a file name"
                          : onShot     ? onShot(rest)
                                       : "nothing is drawn";
        Say(err.empty() ? "shot: " + rest + "\n" : "! " + err + "\n");
    } else if (verb == "key") {
        if (rest.empty() || !onKey || !onKey(rest))
            Say("! unknown key: " + rest + "\n");
    } else {
        Say("! unknown command: " + line +
            " (click PATH, type PATH TEXT, key NAME, wait SECONDS, screen, shot FILE.png, quit)\n");
    }
}

} // namespace vr::app

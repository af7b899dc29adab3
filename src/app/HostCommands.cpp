/*
 * Queues the host's typed or scripted lines and runs them as commands against the scene, the input
 * system or callbacks set by the host. Lines enter through Add and leave in order through Pump,
 * which is given the current time; Run then picks the branch for the first word. A wait sets the
 * time before which Pump runs nothing more, and the end of input, or a quit that arrives
 * meanwhile, lifts it. Handlers other than the key's report failure as text and success as an
 * empty string.
 */
#include "app/HostCommands.h"

#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UserActions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
// A point of "drag" as a fraction of the object's rectangle: "X" (at half its height) or "X,Y", each
// within 0..1.
std::optional<engine::Vec2> Fraction(const std::string& text) {
    auto comma = text.find(',');
    auto number = [](const std::string& t, float& out) {
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        // The whole text must be a number: an empty part, as in "0.5,", trailing letters, nan and
        // anything outside 0..1 are refused.
        if (t.empty() || *end || !std::isfinite(v) || v < 0 || v > 1)
            return false;
        out = static_cast<float>(v);
        return true;
    };
    // Half height is the default, so "0.25" gives (0.25, 0.5) and "0.25,0.1" gives (0.25, 0.1).
    engine::Vec2 p{0, 0.5f};
    if (!number(text.substr(0, comma), p.x))
        return std::nullopt;
    if (comma != std::string::npos && !number(text.substr(comma + 1), p.y))
        return std::nullopt;
    return p;
}

// "down X,Y", "move X,Y" or "up": the primary mouse button as a window delivers it (to the input state
// and the event system), in window pixels from the top-left corner; the button stays down between lines,
// and "up" lands where the last point was (at).
std::string Mouse(const std::string& rest, engine::Vec2& at) {
    auto [what, point] = Split(rest);
    int x = 0, y = 0, used = 0;
    // %n stores how many characters were read, so "10,20x" fails: 5 were used out of 6.
    if (what != "up" &&
        !(std::sscanf(point.c_str(), "%d,%d%n", &x, &y, &used) == 2 && used == int(point.size())))
        return "mouse takes down X,Y, move X,Y or up";
    // Window rows count from the top, the engine's from the bottom: at height 720, row 0 becomes
    // 719 and row 719 becomes 0.
    if (what != "up")
        at = {float(x), float(engine::Screen::height() - 1 - y)};
    auto& input = engine::InputSystem::Get();
    engine::EventSystem* es = engine::EventSystem::current();
    // The position goes in before the button changes, so a press or release already has its point.
    // Without an event system the input state is still updated.
    input.SetPointerPosition(at);
    if (what == "down") {
        input.PressPointer(0);
        if (es)
            es->PointerDown(at);
    } else if (what == "move") {
        if (es)
            es->PointerMove(at);
    } else if (what == "up") {
        input.ReleasePointer(0);
        if (es)
            es->PointerUp(at);
    } else {
        return "mouse takes down X,Y, move X,Y or up";
    }
    return {};
}

// "PATH FROM TO": the path may hold spaces, the two points may not.
std::string Drag(const std::string& rest) {
    // Searching from the end keeps spaces in the path: "Main Panel/Bar 0.2 0.8,0.4" gives the path
    // "Main Panel/Bar" and the points 0.2 and 0.8,0.4. The text comes trimmed, so last is never 0
    // and last - 1 cannot wrap around.
    auto last = rest.rfind(' ');
    auto middle = last == std::string::npos ? std::string::npos : rest.rfind(' ', last - 1);
    std::optional<engine::Vec2> from, to;
    if (middle != std::string::npos) {
        from = Fraction(rest.substr(middle + 1, last - middle - 1));
        to = Fraction(rest.substr(last + 1));
    }
    if (!from || !to)
        return "! drag takes a path and two points, each X or X,Y within 0..1 of the object: " +
               HostCommands::Echo("drag " + rest) + "\n";
    std::string path = Trim(rest.substr(0, middle));
    if (auto err = engine::UserActions::Drag(path, *from, *to); !err.empty())
        return "! " + HostCommands::EchoError(err, path) + "\n";
    return {};
}
} // namespace

// Writes control bytes as hex, so an escape byte prints as \x1b and a line break as \x0a and the
// output stays on one line. The unsigned cast matters: where char is signed, UTF-8 bytes would be
// negative and be taken for control bytes.
std::string HostCommands::Spell(const std::string& text) {
    std::string out;
    for (auto c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            out += fmt::format("\\x{:02x}", b);
        else
            out += c;
    }
    return out;
}

// Quotes user text in a message, cut to at most kEchoLimit bytes. The cut comes before the
// spelling, so the limit counts bytes of the input, and the printed text may be longer through its
// escapes.
std::string HostCommands::Echo(const std::string& line) {
    size_t cut = std::min(line.size(), kEchoLimit);
    // never in the middle of a UTF-8 sequence
    while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    std::string out = Spell(line.substr(0, cut));
    if (cut < line.size())
        out += fmt::format("... ({} bytes in all)", line.size());
    return out;
}

// Spells an error with the user's overlong path shortened inside it. A short path, or an error
// that does not contain the path, is spelled whole. The branches below depend on the exact wording
// of the UserActions errors and must change with it.
std::string HostCommands::EchoError(const std::string& error, const std::string& path) {
    size_t given = error.find(path);
    if (path.size() <= kEchoLimit || given == std::string::npos)
        return Spell(error);
    std::string before = error.substr(0, given), after = error.substr(given + path.size());
    // '": no object "A/B/C"': A/B is there, C is the first name of the path that is not
    const std::string missing = "\": no object \"";
    // The size test keeps the length below from wrapping around: the searched text itself ends in
    // a quote, so a bare match would pass the last test too.
    if (after.rfind(missing, 0) == 0 && after.size() > missing.size() && after.back() == '"') {
        std::string walked = after.substr(missing.size(), after.size() - missing.size() - 1);
        size_t slash = walked.rfind('/');
        // For "A/B/C" the last slash is at 3 and the name starts at 4: "A/B/" is printed in full
        // and only "C" goes through Echo. Without a slash the whole text is the name.
        size_t name = slash == std::string::npos ? 0 : slash + 1;
        return Spell(before) + Echo(path) + Spell(missing + walked.substr(0, name)) +
               Echo(walked.substr(name)) + "\"";
    }
    // '": "A/B" is inactive': the path stops at an inactive object, which is all of it or a part
    const std::string inactive = "\" is inactive";
    if (after.size() >= inactive.size() &&
        after.compare(after.size() - inactive.size(), inactive.size(), inactive) == 0 &&
        after != "\": \"" + path + inactive)
        return Spell(before) + Echo(path) + Spell(after);
    // any other error comes after the path was found: it names an object
    return Spell(error);
}

void HostCommands::Say(const std::string& text) const {
    if (print)
        print(text);
}

void HostCommands::PrintIfChanged() {
    if (auto s = m_screen.TakeIfChanged(printTimeChanges))
        Say(*s);
}

// Ends the wait in force and makes later wait lines pass without effect; they are still checked
// for a valid number.
void HostCommands::EndWaits() {
    m_resumeAt = 0;
    m_noMoreWaits = true;
}

void HostCommands::Add(std::string line) {
    // A quit that arrives during a wait ends it, but the lines queued before it still run first.
    // When wait and quit arrive together, no wait is in force yet, so that wait is served in full.
    if (Trim(line) == "quit" && m_now < m_resumeAt)
        EndWaits();
    m_lines.push_back(std::move(line));
}

void HostCommands::EndOfInput() {
    EndWaits();
}

void HostCommands::Pump(double now) {
    // Kept for Add, which has no time of its own to compare with the end of a wait.
    m_now = now;
    // Before the first frame the scene is not yet there to show or click.
    if (engine::Time::frameCount() == 0)
        return;
    // The time is tested again before each line, so a wait holds back those after it: "wait 2" run
    // at 10 leaves them queued until a call with 12 or more. "wait 0" lets them go on in the same
    // call.
    while (!m_quit && !m_lines.empty() && now >= m_resumeAt) {
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        Run(line, now);
    }
}

// Runs one line; blank lines and those starting with # do nothing. Most built-in verbs are tested
// before the verbs table, so an entry there cannot replace them, while one named "key" would take
// the place of the key branch.
void HostCommands::Run(const std::string& raw, double now) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#')
        return;
    auto [verb, rest] = Split(line);
    if (verb == "quit") {
        m_quit = true;
    } else if (verb == "screen") {
        Say(m_screen.Take(printTimeChanges));
    } else if (verb == "wait") {
        // strtod accepts "inf" and "nan" and stops quietly at the s of "2s", so the tests below
        // refuse all three. A refused wait leaves the queue running.
        char* end = nullptr;
        double s = std::strtod(rest.c_str(), &end);
        if (rest.empty() || *end || !std::isfinite(s) || s < 0)
            Say("! wait takes a number of seconds (finite, not negative): " + Echo(line) + "\n");
        else if (!m_noMoreWaits)
            m_resumeAt = now + s;
    } else if (int x = 0, y = 0, used = 0; verb == "click" &&
                                           std::sscanf(rest.c_str(), "%d,%d%n", &x, &y, &used) == 2 &&
                                           used == int(rest.size())) {
        // a point in window pixels from the top-left corner, as a mouse click lands
        if (engine::EventSystem* es = engine::EventSystem::current())
            es->Click({float(x), float(engine::Screen::height() - 1 - y)});
        else
            Say("! cannot click " + Echo(rest) + ": no active EventSystem\n");
    } else if (verb == "click") {
        // Reached when the text is not wholly X,Y: "640,360" is a point, but "640,360/Button" is a
        // path.
        if (auto err = engine::UserActions::Click(rest); !err.empty())
            Say("! " + EchoError(err, rest) + "\n");
    } else if (verb == "hover") {
        if (auto err = engine::UserActions::Hover(rest); !err.empty())
            Say("! " + EchoError(err, rest) + "\n");
    } else if (verb == "drag") {
        // Drag returns its message complete with mark and line break, so it is printed as it is.
        if (auto err = Drag(rest); !err.empty())
            Say(err);
    } else if (verb == "mouse") {
        if (auto err = Mouse(rest, m_mouseAt); !err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "type") {
        // The split is at the first space, so here the path cannot hold spaces but the text can;
        // drag has it the other way round.
        auto [path, text] = Split(rest);
        if (auto err = engine::UserActions::Type(path, text); !err.empty())
            Say("! " + EchoError(err, path) + "\n");
    } else if (verb == "shot") {
        std::string err = rest.empty() ? "shot takes a file name"
                          : onShot     ? onShot(rest)
                                       : "nothing is drawn";
        Say(err.empty() ? "shot: " + Echo(rest) + "\n" : "! " + Echo(err) + "\n");
    } else if (verb == "scene" || verb == "open") {
        const auto& action = verb == "scene" ? onScene : onOpen;
        std::string err = rest.empty() ? verb + " takes a name"
                          : action     ? action(rest)
                                       : verb + " is not available";
        if (!err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "gyro") {
        std::string err = !onGyro ? "gyro is not available" : onGyro(rest);
        if (!err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "live") {
        std::string err = rest.empty()
                              ? "live takes a line (join, next, prev, leave, say TEXT, ... or ROOM CONTROL)"
                          : onLive ? onLive(rest)
                                   : "live is not available";
        if (!err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "controller" || verb == "stick" || verb == "gaze" || verb == "station") {
        // The callback gets the whole line, since the verb itself names the device.
        std::string err = !onDevice ? verb + " is not available" : onDevice(line);
        if (!err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "clipboard") {
        // Filled by the callback, because what is copied can differ from the words given: "shared"
        // stands for the last text handed to the share sheet.
        std::string copied;
        std::string err = !onClipboard ? "clipboard is not available" : onClipboard(rest, copied);
        Say(err.empty() ? "clipboard: " + Echo(copied) + "\n" : "! " + Echo(err) + "\n");
    } else if (auto extra = verbs.find(verb); extra != verbs.end()) {
        if (std::string err = extra->second(rest); !err.empty())
            Say("! " + Echo(err) + "\n");
    } else if (verb == "key") {
        // An empty name, a missing callback and a refused key all give the same message; the order
        // of the tests keeps an unset callback from being called.
        if (rest.empty() || !onKey || !onKey(rest))
            Say("! unknown key: " + Echo(rest) + "\n");
    } else {
        Say("! unknown command: " + Echo(line) +
            " (click PATH, click X,Y, hover PATH, drag PATH FROM TO, type PATH TEXT, key NAME, wait SECONDS, "
            "screen, "
            "shot "
            "FILE.png, scene NAME, open "
            "FORM, gyro X Y Z [SECONDS], live LINE, "
            "controller [left|right] BUTTON down|up, stick [left|right] X Y, gaze tap|down|up, station "
            "on|off, quit)\n");
    }
}

} // namespace vr::app

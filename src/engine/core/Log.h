// The runtime's log: tagged lines, an enabled switch, sinks, capture for tests and redaction of secrets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level { LogLevel::Info };
    std::string text;
};

class Log final {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // While off, lines are still produced (captures and sinks that ignore the switch see them) but not written.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    using Sink = std::function<void(const LogLine&)>;
    // Returns an id for RemoveSink. A sink that ignores the switch sees every line.
    static int AddSink(Sink sink, bool ignoresSwitch = false);
    static void RemoveSink(int id);

    // Values never to appear in a line: every occurrence is replaced by "***".
    static void AddSecret(std::string value);
    static void RemoveSecret(const std::string& value);
    // Keys whose values are masked wherever they appear as "key":"v", key=v or key: v.
    static void AddRedactedKey(std::string key);
    static std::string Redact(std::string_view text);

    // Thread-safe; clears sinks, secrets and keys added since start (keys built in stay).
    static void Reset();
};

// Records every line (whatever the switch says) while alive.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Lines whose text contains the fragment.
    std::vector<std::string> Matching(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return !Matching(fragment).empty(); }
    std::string Text() const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    int m_sink { -1 };
};

} // namespace engine

/*
 * Lines enter through Write, which redacts and shortens the text, then hands it to each sink that
 * the switch lets through. One process-wide state holds the switch, the sinks and the redaction
 * lists, guarded by a single mutex that is not recursive, so code holding it must not call back
 * into the log. LogCapture is an ordinary sink that ignores the switch and stores what it
 * receives, so captured text is already masked and cut.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    bool enabled{true};
    int nextId{1};
    struct Entry {
        int id;
        Log::Sink sink;
        bool ignoresSwitch;
    };
    std::vector<Entry> sinks;
    std::vector<std::string> secrets;
    std::vector<std::string> keys;
};

// Built on first use, so a line logged while other statics are still being initialised finds a
// ready state.
LogState& State() {
    static LogState s;
    return s;
}

// Inside quotes only the closing quote ends a value; without quotes a space, separator, closing
// brace or line break does.
bool IsValueEnd(char c, char quote) {
    if (quote)
        return c == quote;
    return c == '&' || c == ' ' || c == ',' || c == '"' || c == '\n' || c == '\r' || c == '}' || c == ';';
}

// Masks the value after each occurrence of key followed by '=', ':' or '":'.
void MaskKey(std::string& s, const std::string& key) {
    // With the key "pin", the text "pin: 1234, x" becomes "pin: ***, x", while "mypin=1" stays as
    // it is because a letter precedes the match.
    size_t pos = 0;
    while ((pos = s.find(key, pos)) != std::string::npos) {
        size_t i = pos + key.size();
        // the key must stand alone: not the tail of a longer name
        bool leftOk =
            pos == 0 || !(std::isalnum(static_cast<unsigned char>(s[pos - 1])) || s[pos - 1] == '_');
        if (!leftOk) {
            pos = i;
            continue;
        }
        // Steps over the closing quote of a JSON-style key, so "pin":"1" and pin=1 reach the
        // separator check alike.
        if (i < s.size() && s[i] == '"')
            ++i;
        while (i < s.size() && s[i] == ' ')
            ++i;
        // The right side of the key is checked here: in "pin_code=7" the next character is an
        // underscore, so this match is passed over.
        if (i >= s.size() || (s[i] != '=' && s[i] != ':')) {
            pos = pos + key.size();
            continue;
        }
        ++i;
        while (i < s.size() && s[i] == ' ')
            ++i;
        char quote = 0;
        if (i < s.size() && s[i] == '"') {
            quote = '"';
            ++i;
        }
        size_t end = i;
        // inside quotes a backslash escapes the next character, so an escaped quote is part of the value
        while (end < s.size() && !IsValueEnd(s[end], quote))
            end += quote && s[end] == '\\' && end + 1 < s.size() ? 2 : 1;
        // Only the value is replaced; the key, the separator and the quotes stay, so the line
        // keeps its shape.
        if (end > i)
            s.replace(i, end - i, "***");
        pos = i + 3;
    }
}

} // namespace

// Takes the state's lock itself, so callers must not hold it. Literal secrets go first, then the
// values of the listed keys.
std::string Log::Redact(std::string_view text) {
    auto& st = State();
    std::string s(text);
    std::lock_guard lock(st.mutex);
    for (const auto& secret : st.secrets) {
        if (secret.empty())
            continue;
        size_t pos = 0;
        while ((pos = s.find(secret, pos)) != std::string::npos) {
            s.replace(pos, secret.size(), "***");
            // Continues behind the mask, so the inserted asterisks are not searched again.
            pos += 3;
        }
    }
    for (const auto& key : st.keys)
        MaskKey(s, key);
    return s;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, Redact(text)};
    // A long value (a server's answer, say) is cut: the log stays readable and small. Cut after the
    // redaction, so that no secret is split past its mask.
    constexpr size_t kMaxLine = 16 * 1024;
    if (line.text.size() > kMaxLine) {
        size_t cut = kMaxLine;
        // A byte of the form 10xxxxxx continues a UTF-8 character. If the byte at the cut is the
        // third of a character, the cut moves back two bytes and the character is dropped whole,
        // not split.
        while (cut > 0 && (static_cast<unsigned char>(line.text[cut]) & 0xC0) == 0x80)
            --cut;
        size_t whole = line.text.size();
        line.text.resize(cut);
        line.text += "… (" + std::to_string(whole) + " bytes)";
    }
    // The sinks are copied under the lock and called outside it, so a sink may itself log or add
    // and remove sinks without deadlock. The price is that a sink removed meanwhile by another
    // thread can still receive this line.
    std::vector<LogState::Entry> sinks;
    bool enabled;
    {
        auto& st = State();
        std::lock_guard lock(st.mutex);
        sinks = st.sinks;
        enabled = st.enabled;
    }
    for (auto& e : sinks)
        if (enabled || e.ignoresSwitch)
            e.sink(line);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::IsEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

int Log::AddSink(Sink sink, bool ignoresSwitch) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    int id = st.nextId++;
    st.sinks.push_back({id, std::move(sink), ignoresSwitch});
    return id;
}

void Log::RemoveSink(int id) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    std::erase_if(st.sinks, [id](const LogState::Entry& e) { return e.id == id; });
}

// Duplicates are stored once, so one RemoveSecret undoes several adds of the same value. The order
// matters to Redact: with "abcd" masked before "abcdef", the longer secret would leave "***ef"
// behind.
void Log::AddSecret(std::string value) {
    if (value.size() < 4)
        return; // masking a one-letter "secret" would shred every line
    auto& st = State();
    std::lock_guard lock(st.mutex);
    if (std::find(st.secrets.begin(), st.secrets.end(), value) == st.secrets.end())
        st.secrets.push_back(std::move(value));
    // longest first, so a secret that contains another is masked whole
    std::sort(st.secrets.begin(), st.secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void Log::RemoveSecret(const std::string& value) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    std::erase(st.secrets, value);
}

void Log::AddRedactedKey(std::string key) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    if (std::find(st.keys.begin(), st.keys.end(), key) == st.keys.end())
        st.keys.push_back(std::move(key));
}

void Log::Reset() {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.enabled = true;
    st.secrets.clear();
    st.keys.clear();
}

// Held by both the capture and its sink, because Write may still be calling a copied sink after
// the capture is gone.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>()) {
    // The lambda captures this shared pointer and not the object itself, so it does not depend on
    // the capture's lifetime.
    auto st = m_state;
    m_sink = Log::AddSink(
        [st](const LogLine& line) {
            std::lock_guard lock(st->mutex);
            st->lines.push_back(line);
        },
        true);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_sink);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->lines;
}

// Matches by plain, case-sensitive search; an empty fragment matches each line recorded.
std::vector<std::string> LogCapture::Matching(std::string_view fragment) const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> out;
    for (auto& l : m_state->lines)
        if (l.text.find(fragment) != std::string::npos)
            out.push_back(l.text);
    return out;
}

std::string LogCapture::Text() const {
    std::lock_guard lock(m_state->mutex);
    std::string out;
    for (auto& l : m_state->lines) {
        out += l.text;
        out += '\n';
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.clear();
}

} // namespace engine

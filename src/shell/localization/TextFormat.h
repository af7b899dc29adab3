// Composite formatting of shown texts: "{0}", "{1:N1}", "{0:0.##}", "{0:D2}", "{0,6}", "{{" and "}}".
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vr {

// One argument: a text, a whole number or a floating-point number.
class TextArg final {
public:
    TextArg(std::string text) : m_value(std::move(text)) {}
    TextArg(const char* text) : m_value(std::string(text ? text : "")) {}
    TextArg(int value) : m_value(static_cast<int64_t>(value)) {}
    TextArg(long value) : m_value(static_cast<int64_t>(value)) {}
    TextArg(long long value) : m_value(static_cast<int64_t>(value)) {}
    TextArg(unsigned value) : m_value(static_cast<int64_t>(value)) {}
    TextArg(float value) : m_value(static_cast<double>(value)) {}
    TextArg(double value) : m_value(value) {}

    const std::variant<std::string, int64_t, double>& value() const { return m_value; }

private:
    std::variant<std::string, int64_t, double> m_value;
};

class TextFormat final {
public:
    // Numbers use the invariant style (dot for decimals, comma for thousands) and round half away from
    // zero; infinity and NaN show as "Infinity", "-Infinity" and "NaN" in every numeric format. A
    // placeholder without an argument or with a width past 4096 spaces, or a broken pattern, is left as
    // written and logged once.
    static std::string Format(const std::string& pattern, const std::vector<TextArg>& args);
};

} // namespace vr

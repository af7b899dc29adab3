/*
 * Converts single JSON values into C++ values for the templates of the header, which pick a reader
 * by the type of the field. The result of a reader says whether the field got a value, not whether
 * the input was perfect: a rounded or clamped number returns true and leaves a note. On false the
 * reader has noted the reason and left its output untouched, which is how a field keeps its
 * earlier value. Notes take their path from the scopes open at that moment, so they must be made
 * while the field is being read.
 */
#include "net/records/JsonMapper.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonText.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vr {

std::string ReadReport::Summary() const {
    std::string out;
    for (const auto& problem : m_problems) {
        if (!out.empty())
            out += "; ";
        out += problem;
    }
    return out;
}

// Joins the open keys into a path. A list index brings its own bracket and gets no dot, so "list",
// "[2]", "code" become "list[2].code". The test for an empty key comes first because front() must
// not be called on an empty string.
void ReadReport::Note(std::string_view problem) {
    std::string path;
    for (const auto& key : m_path) {
        if (!path.empty() && (key.empty() || key.front() != '['))
            path += '.';
        path += key;
    }
    m_problems.push_back(path.empty() ? std::string(problem) : fmt::format("{}: {}", path, problem));
}

Json ParseJsonText(std::string_view text, ReadReport& report) {
    std::string error;
    auto j = engine::ParseJson<Json>(text, &error);
    if (!j) {
        report.Note(error);
        // The null value is only a filler; FromJsonText checks the report and does not read it.
        return Json();
    }
    return std::move(*j);
}

namespace json_detail {

namespace {

std::string Shown(const Json& j) {
    // a nested value is described, not printed: it may be large or deep
    if (j.is_array())
        return "a list of " + std::to_string(j.size());
    if (j.is_object())
        return "an object of " + std::to_string(j.size()) + " members";
    std::string text = j.dump();
    // Longer texts are cut to 37 bytes plus three dots, 40 in all, to keep a note short.
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

// Whole texts only: "12" and "-3.5" are numbers, "12 apples" and " 12" are not.
bool ParseNumberText(const std::string& text, double& out) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // The general format takes "1e3" as well as "-3.5" and does not depend on the locale. Trailing
    // characters fail the ptr == end test, and "inf" or "nan", which from_chars accepts, fail
    // isfinite.
    auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Texts too long for 64 bits fail here and are then read as a number, which clamps them.
bool ParseWholeText(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    // Needs no test for an empty text: from_chars reports an error when there are no digits.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool Clamp(std::int64_t& out, double value, std::int64_t min, std::int64_t max, ReadReport& report) {
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The range is tested on the
    // rounded value.
    double rounded = std::round(value);
    if (rounded != value)
        report.Note(fmt::format("{} is not a whole number, rounded", value));
    // the largest 64-bit value is not exact as a double, so 2^63 itself counts as above it
    if (rounded < static_cast<double>(min)) {
        out = min;
        report.Note(fmt::format("{} is outside the field's range, clamped to {}", value, out));
    } else if (rounded > static_cast<double>(max) || rounded >= 0x1p63) {
        // Also taken for 2^63 exactly, because casting that to a signed 64-bit integer would be
        // undefined.
        out = max;
        report.Note(fmt::format("{} is outside the field's range, clamped to {}", value, out));
    } else {
        out = static_cast<std::int64_t>(rounded);
    }
    return true;
}

// Stays in integers throughout, since a detour through double would alter large ids:
// 9007199254740993 would come back as 9007199254740992. For a 16-bit field 70000 is clamped to
// 32767.
bool ClampWhole(std::int64_t& out, std::int64_t value, std::int64_t min, std::int64_t max,
                ReadReport& report) {
    if (value < min || value > max) {
        out = value < min ? min : max;
        report.Note(fmt::format("{} is outside the field's range, clamped to {}", value, out));
    } else {
        out = value;
    }
    return true;
}

} // namespace

// Hands matches back, so callers can use it as a test, or pass false to note a failure and return
// it in one step.
bool ExpectKind(const Json& j, bool matches, const char* expected, ReadReport& report) {
    if (!matches)
        report.Note(fmt::format("expected {}, got {} {}", expected, j.type_name(), Shown(j)));
    return matches;
}

bool ReadText(std::string& out, const Json& j, ReadReport& report) {
    if (j.is_string()) {
        out = j.get_ref<const std::string&>();
        return true;
    }
    if (j.is_number()) {
        // The number's JSON form is used, so 12 gives "12" and 1.0 gives "1.0".
        out = j.dump();
        return true;
    }
    return ExpectKind(j, false, "a text", report);
}

bool ReadWhole(std::int64_t& out, const Json& j, std::int64_t min, std::int64_t max, ReadReport& report) {
    // The library counts unsigned values as integers too, hence the second test. Its parser stores
    // 5 as unsigned and -5 as signed, so plain non-negative numbers take the next branch.
    if (j.is_number_integer() && !j.is_number_unsigned())
        return ClampWhole(out, j.get<std::int64_t>(), min, max, report);
    if (j.is_number_unsigned()) {
        auto value = j.get<std::uint64_t>();
        // Compared as unsigned before the cast below, which would turn values above 2^63 - 1
        // negative.
        if (value > static_cast<std::uint64_t>(max)) {
            out = max;
            report.Note(fmt::format("{} is outside the field's range, clamped to {}", value, max));
            return true;
        }
        return ClampWhole(out, static_cast<std::int64_t>(value), min, max, report);
    }
    if (j.is_number_float())
        return Clamp(out, j.get<double>(), min, max, report);
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        std::int64_t whole = 0;
        if (ParseWholeText(text, whole))
            return ClampWhole(out, whole, min, max, report);
        // Reached by texts such as "2.5", rounded to 3, and "99999999999999999999", which
        // overflows 64 bits and ends up clamped to the field's maximum.
        double value = 0;
        if (ParseNumberText(text, value))
            return Clamp(out, value, min, max, report);
        report.Note(fmt::format("expected a whole number, got the text {}", Shown(j)));
        return false;
    }
    return ExpectKind(j, false, "a whole number", report);
}

bool ReadReal(double& out, const Json& j, ReadReport& report) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        double value = 0;
        if (ParseNumberText(j.get_ref<const std::string&>(), value)) {
            out = value;
            return true;
        }
        report.Note(fmt::format("expected a number, got the text {}", Shown(j)));
        return false;
    }
    return ExpectKind(j, false, "a number", report);
}

bool ReadFloat(float& out, const Json& j, ReadReport& report) {
    double value = 0;
    if (!ReadReal(value, j, report))
        return false;
    // Checked while still a double, because converting a value beyond the float range is
    // undefined; 1e39 becomes about 3.4e38.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::fabs(value) > kMax) {
        report.Note(fmt::format("{} is outside the float range, clamped", value));
        value = value < 0 ? -kMax : kMax;
    }
    out = static_cast<float>(value);
    return true;
}

bool ReadFlag(bool& out, const Json& j, ReadReport& report) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    // Only whole numbers count: 2 is true, but 1.0 is a float and is refused, as is the text "1".
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>() != 0;
        return true;
    }
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        for (auto& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true" || text == "false") {
            out = text == "true";
            return true;
        }
    }
    return ExpectKind(j, false, "true or false", report);
}

// Called while a record type's key index is built, which happens once per type, so the error is
// not repeated for each answer read.
void NoteDuplicateField(const char* recordName, std::string_view key) {
    engine::Log::Error(
        fmt::format("[Records]: {} declares the key \"{}\" twice; the first one is read", recordName, key));
}

} // namespace json_detail

} // namespace vr

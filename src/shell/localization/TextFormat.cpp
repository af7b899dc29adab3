/*
 * Fills "{index,width:format}" placeholders in a pattern with texts and numbers. Format walks the
 * pattern, splits each placeholder and hands the argument to Render, which returns texts as they
 * are and sends numbers through FormatNumber. Fixed and Custom round on decimal digits held in
 * Decimal instead of on the binary value. Whatever cannot be formatted sets a shared bad flag on
 * the way, and Format logs once at the end however many placeholders failed.
 */
#include "shell/localization/TextFormat.h"

#include "engine/core/Log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace vr {

namespace {

// A finite number as decimal digits: value = 0.digits x 10^point, sign aside. Fifteen significant digits,
// as the shown texts have always been rounded, so 1.005 rounds to 1.01 and 0.125 to 0.13.
struct Decimal {
    bool negative{false};
    // No trailing zeros are kept, and zero is the empty string with point 0. IsZero and Round rely
    // on this, so a change to digits must end in Trim.
    std::string digits;
    int point{0};

    // Needs a finite value: the text of infinity or NaN has no exponent to parse.
    static Decimal Of(double v) {
        Decimal d;
        d.negative = std::signbit(v);
        char buf[64];
        // One digit before the point and fourteen after it make the fifteen significant digits.
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
        std::string s(buf);
        auto e = s.find('e');
        // Taking digits alone skips the decimal separator, whichever character the C locale uses
        // for it.
        for (size_t i = 0; i < e; ++i)
            if (std::isdigit(static_cast<unsigned char>(s[i])))
                d.digits += s[i];
        // The printed form has one digit before its point, and 0.digits has none, hence the added
        // one: 1200 prints as 1.2...e+03 and becomes "12" with point 4.
        d.point = std::stoi(s.substr(e + 1)) + 1;
        d.Trim();
        return d;
    }

    void Trim() {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty())
            point = 0;
    }

    bool IsZero() const { return digits.empty(); }

    // Rounds half away from zero to this many places after the point.
    void Round(int decimals) {
        // The number of leading digits that survive: 1.005 is "1005" with point 1, so two decimals
        // keep 3 digits; the dropped '5' rounds "100" up to "101", which reads 1.01.
        int keep = point + decimals;
        if (keep >= static_cast<int>(digits.size()))
            return;
        // The first dropped place lies before the first digit, so the value is below half a unit
        // and becomes zero: 0.004 to one decimal. With keep at 0 the first digit still decides,
        // and 0.05 becomes 0.1.
        if (keep < 0) {
            digits.clear();
            Trim();
            return;
        }
        bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
            }
            // The carry ran past the first digit: 9.99 to one decimal goes from "99" to "00", then
            // to "100" with point 2, which is 10.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        Trim();
    }

    std::string IntegerPart() const {
        if (point <= 0)
            return "0";
        std::string s = digits.substr(0, std::min<size_t>(point, digits.size()));
        // Puts back zeros that Trim removed: "12" with point 4 gives "1200".
        s.append(point - s.size(), '0');
        return s;
    }

    // Exactly `count` digits after the point.
    std::string Fraction(int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) {
            // Places outside the stored digits read as zero: 0.05 is "5" with point -1, so two
            // places give "05".
            int at = point + i;
            s += (at >= 0 && at < static_cast<int>(digits.size())) ? digits[at] : '0';
        }
        return s;
    }
};

std::string Group(const std::string& integer) {
    std::string out;
    int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right, so a comma goes in wherever a multiple of three digits remains:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += integer[i];
    }
    return out;
}

std::string Signed(bool negative, std::string text) {
    return negative ? "-" + text : text;
}

// The plain form of a number, with up to fifteen significant digits; large and small magnitudes
// switch to an exponent, such as "1E+20".
std::string General(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s(buf);
    // "1E+20" rather than "1E+020"-style padding differences: drop leading zeros of the exponent
    if (auto e = s.find('E'); e != std::string::npos) {
        // Skips the 'E' and the exponent's sign; the loop leaves at least one digit, so "1E-05"
        // becomes "1E-5".
        size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0')
            s.erase(digits, 1);
    }
    return s;
}

// Infinity and NaN have no digits to round: every numeric format shows them as the general one does.
std::string Fixed(double v, int decimals, bool grouped) {
    if (!std::isfinite(v))
        return General(v);
    Decimal d = Decimal::Of(v);
    d.Round(decimals);
    std::string integer = grouped ? Group(d.IntegerPart()) : d.IntegerPart();
    std::string text = decimals > 0 ? integer + "." + d.Fraction(decimals) : integer;
    // The zero test follows the rounding, so -0.001 with two decimals shows "0.00" without a
    // minus.
    return Signed(d.negative && !d.IsZero(), text);
}

// Custom patterns such as "0.##", "#.0", "#,##0.00"; text around the digit placeholders is kept.
std::string Custom(double v, const std::string& format) {
    // A format without a digit placeholder is shown as it stands, and the number does not appear.
    size_t first = format.find_first_of("0#");
    if (first == std::string::npos)
        return format;
    if (!std::isfinite(v))
        return General(v);
    size_t last = format.find_last_of("0#");
    std::string prefix = format.substr(0, first);
    std::string suffix = format.substr(last + 1);
    std::string body = format.substr(first, last - first + 1);
    size_t dot = body.find('.');
    // Without a dot the whole body is the integer part, as substr accepts npos for its length.
    std::string intPart = body.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? "" : body.substr(dot + 1);
    int minInt = 0;
    bool grouped = false;
    for (char c : intPart) {
        // Each '0' before the dot demands a digit, while '#' demands none; a comma anywhere among
        // them turns grouping on.
        if (c == '0')
            ++minInt;
        else if (c == ',')
            grouped = true;
    }
    int minFrac = 0, maxFrac = 0;
    for (char c : fracPart) {
        // The last '0' sets the minimum, so a '#' before it becomes required too: "0.#0" shows two
        // decimals.
        if (c == '0')
            minFrac = ++maxFrac;
        else if (c == '#')
            ++maxFrac;
    }
    Decimal d = Decimal::Of(v);
    d.Round(maxFrac);
    std::string integer = d.IntegerPart();
    // A lone zero is dropped and comes back through minInt if the pattern has a '0' there: 0.5
    // gives ".5" with "#.0" and "0.5" with "0.0".
    if (integer == "0")
        integer.clear();
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, minInt - integer.size(), '0');
    if (grouped)
        integer = Group(integer);
    std::string fraction = d.Fraction(maxFrac);
    // Drops the optional zeros: 1.5 with "0.##" has the fraction "50", cut to "5", while "0.00"
    // keeps both.
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0')
        fraction.pop_back();
    std::string text = fraction.empty() ? integer : integer + "." + fraction;
    return prefix + Signed(d.negative && !d.IsZero(), text) + suffix;
}

// The number after the format letter: nullopt when the letter stands alone, -1 when something
// other than digits follows. The format must not be empty; IsStandard checks that first.
std::optional<int> Precision(const std::string& format) {
    if (format.size() == 1)
        return std::nullopt;
    for (size_t i = 1; i < format.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return -1;
    // Reading at most three digits keeps the value within 999, so stoi cannot overflow.
    return std::stoi(format.substr(1, 3));
}

// Tells "N1" from a pattern that merely begins with a letter: "v0.0" has a non-digit after the
// letter and goes to Custom.
bool IsStandard(const std::string& format) {
    return !format.empty() && std::isalpha(static_cast<unsigned char>(format[0])) &&
           Precision(format).value_or(0) >= 0;
}

// A whole number comes both as double and as wholeValue, since a double cannot hold every 64-bit
// integer; the plain, G and D forms print wholeValue exactly. An unsupported letter, or D on a
// fraction, sets bad and falls back to the plain form.
std::string FormatNumber(double v, const std::string& format, bool whole, int64_t wholeValue, bool& bad) {
    if (format.empty())
        return whole ? std::to_string(wholeValue) : General(v);
    if (!IsStandard(format))
        return Custom(v, format);
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    auto precision = Precision(format);
    switch (kind) {
    case 'N':
        return Fixed(v, precision.value_or(2), true);
    case 'F':
        return Fixed(v, precision.value_or(2), false);
    case 'G':
        return whole ? std::to_string(wholeValue) : General(v);
    case 'D':
        if (whole) {
            // unsigned, so that the smallest 64-bit value has a magnitude too
            uint64_t magnitude = static_cast<uint64_t>(wholeValue);
            std::string digits = std::to_string(wholeValue < 0 ? 0 - magnitude : magnitude);
            int width = precision.value_or(0);
            // The width counts digits and not the sign: -5 with "D2" gives "-05".
            if (static_cast<int>(digits.size()) < width)
                digits.insert(0, width - digits.size(), '0');
            return Signed(wholeValue < 0, digits);
        }
        break;
    default:
        break;
    }
    bad = true;
    return whole ? std::to_string(wholeValue) : General(v);
}

// Widths past this are taken for a broken pattern rather than padded (a width is a count of spaces to add).
constexpr int kMaxAlignment = 4096;

// The width after the comma of "{0,-6}": a whole number within the cap, spaces around allowed.
std::optional<int> Alignment(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number leaves end short and a number too large for int sets ec, so "6x" is
    // refused; from_chars takes no plus sign, so "+6" is refused as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > kMaxAlignment ||
        value < -kMaxAlignment)
        return std::nullopt;
    return value;
}

// Counts the bytes that are not UTF-8 continuation bytes, so a Chinese character of three bytes
// counts as one towards the width.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Render(const TextArg& arg, const std::string& format, bool& bad) {
    const auto& v = arg.value();
    // A text argument ignores the format after the colon.
    if (auto* text = std::get_if<std::string>(&v))
        return *text;
    if (auto* whole = std::get_if<int64_t>(&v))
        return FormatNumber(static_cast<double>(*whole), format, true, *whole, bad);
    return FormatNumber(std::get<double>(v), format, false, 0, bad);
}

} // namespace

std::string TextFormat::Format(const std::string& pattern, const std::vector<TextArg>& args) {
    std::string out;
    bool bad = false;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        // "}}" gives one brace; a single one is kept but marks the pattern as bad.
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}')
                ++i;
            else
                bad = true;
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t close = pattern.find('}', i);
        if (close == std::string::npos) {
            bad = true;
            out += pattern.substr(i);
            break;
        }
        std::string inner = pattern.substr(i + 1, close - i - 1);
        std::string field = inner;
        std::string format;
        // The colon is split off first, so the comma in "{0:#,##0}" belongs to the format and is
        // not read as a width.
        if (auto colon = inner.find(':'); colon != std::string::npos) {
            field = inner.substr(0, colon);
            format = inner.substr(colon + 1);
        }
        // Zero means no padding; nullopt from Alignment marks a broken width.
        std::optional<int> alignment = 0;
        if (auto comma = field.find(','); comma != std::string::npos) {
            alignment = Alignment(std::string_view(field).substr(comma + 1));
            field = field.substr(0, comma);
        }
        // At most three digits, so stoul cannot overflow; an empty field, as in "{}", is no index.
        bool isIndex = !field.empty() && field.size() < 4;
        for (char d : field)
            isIndex = isIndex && std::isdigit(static_cast<unsigned char>(d));
        size_t index = isIndex ? std::stoul(field) : 0;
        if (!isIndex || index >= args.size() || !alignment) {
            bad = true;
            // Copies the placeholder with its braces and goes on behind it, so the rest of the
            // pattern is still formatted.
            out += pattern.substr(i, close - i + 1);
            i = close + 1;
            continue;
        }
        std::string text = Render(args[index], format, bad);
        size_t width = static_cast<size_t>(std::abs(*alignment));
        size_t len = CodePoints(text);
        // A positive width pads on the left and a negative one on the right: "42" gets four
        // leading spaces from "{0,6}" and four trailing ones from "{0,-6}". Longer texts are not
        // cut.
        if (len < width)
            text =
                *alignment > 0 ? std::string(width - len, ' ') + text : text + std::string(width - len, ' ');
        out += text;
        i = close + 1;
    }
    if (bad)
        engine::Log::Warning("[TextFormat]: cannot fully format \"" + pattern + "\" with " +
                             std::to_string(args.size()) + " argument(s)");
    return out;
}

} // namespace vr

/*
 * Runs a table of patterns with their arguments through the formatter and compares the text
 * exactly. Well-formed patterns must leave the log empty, while a broken one keeps its faulty
 * placeholder as written, or falls back to the general format, and logs one line. The log is
 * therefore as much a part of each expectation as the text.
 */
#include "shell/localization/TextFormat.h"

#include "support/World.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using vr::TextArg;
using vr::TextFormat;

struct Case {
    const char* pattern;
    std::vector<TextArg> args;
    const char* expected;
};

TEST(TextFormat, FormatsLikeTheShownTextsExpect) {
    // Halves round away from zero on the decimal digits: 1.25 with N1 gives 1.3, and 1.005 with F2
    // gives 1.01 although the nearest double lies just below 1.005. A negative that rounds to
    // nothing loses its sign, so -0.004 shows as 0. Padding counts characters and not bytes: two
    // Chinese characters in width 3 get one space. The smallest long long has no positive
    // counterpart in its own type, so plain negation cannot produce its digits.
    const std::vector<Case> cases{
        {"{0}", {"a"}, "a"},
        {"{1} before {0}", {1, "x"}, "x before 1"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {2.5f}, "2.5"},
        {"{0}", {1e20}, "1E+20"},
        {"{0:N1}k", {1234.56}, "1,234.6k"},
        {"{0:N1}k", {1.25}, "1.3k"},
        {"{0:N1}M", {999.95}, "1,000.0M"},
        {"{0:N1}", {12}, "12.0"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N}", {-1234.5}, "-1,234.50"},
        {"{0:N1}MB/{1:N1}MB", {512.0, 1024.0}, "512.0MB/1,024.0MB"},
        {"{0:F2}", {1.005}, "1.01"},
        {"{0:0.##}", {3.14159}, "3.14"},
        {"{0:0.##}", {2.0}, "2"},
        {"{0:0.##}", {2.5}, "2.5"},
        {"{0:0.##}", {0.004}, "0"},
        {"{0:0.##}", {-0.004}, "0"},
        {"{0:0.##}", {-1.005}, "-1.01"},
        {"{0:#.0}KB/s", {0.5}, ".5KB/s"},
        {"{0:#.0}MB/s", {12.34}, "12.3MB/s"},
        {"{0:D2}:{1:D2}:{2:D2}", {1, 5, 42}, "01:05:42"},
        {"{0:D2}", {123}, "123"},
        {"{0:D3}", {-5}, "-005"},
        {"{0:D3}", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
        {"{{{0}}}", {7}, "{7}"},
        {"[{0,5}]", {"ab"}, "[   ab]"},
        {"[{0,-4}]", {"ab"}, "[ab  ]"},
        {"[{0,3}]", {"中文"}, "[ 中文]"},
        // a zero divisor upstream: every numeric format shows what the general one does
        {"{0:N1}k", {kInf}, "Infinityk"},
        {"{0:F1}B/s", {-kInf}, "-InfinityB/s"},
        {"{0:0.##} {1}", {kNaN, "MB"}, "NaN MB"},
        {"{0:#,##0.00}", {kNaN}, "NaN"},
        {"{0}", {-kInf}, "-Infinity"},
        {"[{0, 3 }]", {"ab"}, "[ ab]"},
    };
    engine::testing::World world;
    for (const auto& c : cases)
        EXPECT_EQ(TextFormat::Format(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_TRUE(world.log().Lines().empty()) << world.log().Text();
}

TEST(TextFormat, BrokenPatternsAreLeftAsWrittenAndLoggedOnce) {
    // A fault stays local: in "{1} of {0}" with one argument the second placeholder is still
    // filled. D2 applied to 1.5 is different, as the value is shown in general format instead of
    // the placeholder being kept.
    const std::vector<Case> cases{
        {"{1} of {0}", {3}, "{1} of 3"},
        {"{0", {3}, "{0"},
        {"{x}", {3}, "{x}"},
        {"a } b", {}, "a } b"},
        {"{0:D2}", {1.5}, "1.5"},
        // widths past the cap, or not numbers at all, are never padded out
        {"[{0,2000000000}]", {"a"}, "[{0,2000000000}]"},
        {"[{0,-2147483648}]", {"a"}, "[{0,-2147483648}]"},
        {"[{0,99999999999}]", {"a"}, "[{0,99999999999}]"},
        {"[{0,4097}]", {"a"}, "[{0,4097}]"},
        {"[{0,x}]", {"a"}, "[{0,x}]"},
    };
    for (const auto& c : cases) {
        // A new World for each pattern starts the log from zero, which the count of exactly one
        // line depends on.
        engine::testing::World world;
        EXPECT_EQ(TextFormat::Format(c.pattern, c.args), c.expected) << c.pattern;
        EXPECT_EQ(world.log().Lines().size(), 1u) << c.pattern;
    }
    // 4096 is the widest width accepted, here as one letter plus 4095 spaces; 4097 in the table
    // above is already refused.
    EXPECT_EQ(TextFormat::Format("{0,-4096}|", {"a"}), "a" + std::string(4095, ' ') + "|");
}

} // namespace

// Counts as lists and person pages show them: "999", "12.3k", "1.0M" in English, "1.2万" or "1.2w" elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vr {

// Outside English, user counts and work counts carry different units.
inline constexpr std::string_view kUserCountUnit = "万";
inline constexpr std::string_view kWorkCountUnit = "w";

// The count n in the given language; the number has one decimal and English-style group separators.
std::string CountText(std::int32_t n, std::string_view tenThousandUnit, std::string_view languageCode);
// The same in the current language.
std::string CountText(std::int32_t n, std::string_view tenThousandUnit);

} // namespace vr

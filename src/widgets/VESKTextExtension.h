// Breaking long texts into groups, and a plausibility check of e-mail addresses.
#pragma once

#include <string>
#include <string_view>

namespace vr {

class VESKTextExtension final {
public:
    // The insert placed after every interval characters of the text (positions interval, 2 × interval + 1,
    // ... for a one-character insert) while inside the text.
    static std::string InsertFormat(const std::string& text, int interval, const std::string& insert);
    static bool EmailIsSure(std::string_view address);
};

} // namespace vr

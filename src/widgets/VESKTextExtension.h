// Breaking long texts into groups, and a plausibility check of e-mail addresses.
#pragma once

#include <string>
#include <string_view>

namespace vr {

class VESKTextExtension final {
public:
    // The insert placed at character positions interval, 2 × interval + 1, ... while inside the text.
    static std::string InsertFormat(const std::string& text, int interval, const std::string& insert);
    static bool EmailIsSure(std::string_view address);
};

} // namespace vr

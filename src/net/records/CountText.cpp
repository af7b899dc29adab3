#include "net/records/CountText.h"

#include "net/records/CurrentLanguage.h"

#include <cmath>
#include <string>

namespace vr {

namespace {

// One decimal, halves away from zero, "," between groups of thousands. The quotient is a float on
// purpose: 999999 / 1000 then shows as 1,000.0 and not 999.999 rounded some other way.
std::string OneDecimal(float value) {
    auto tenths = static_cast<long long>(std::llround(static_cast<double>(value) * 10.0));
    std::string whole = std::to_string(tenths / 10);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), ",");
    return whole + "." + std::to_string(tenths % 10);
}

} // namespace

std::string CountText(std::int32_t n, std::string_view tenThousandUnit, std::string_view languageCode) {
    const float value = static_cast<float>(n);
    if (languageCode == "en_US") {
        if (n >= 1000000)
            return OneDecimal(value / 1000000.0f) + "M";
        if (n >= 1000)
            return OneDecimal(value / 1000.0f) + "k";
    } else if (n >= 10000) {
        return OneDecimal(value / 10000.0f) + std::string(tenThousandUnit);
    }
    return std::to_string(n);
}

std::string CountText(std::int32_t n, std::string_view tenThousandUnit) {
    return CountText(n, tenThousandUnit, CurrentLanguageCode());
}

} // namespace vr

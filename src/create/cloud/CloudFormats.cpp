/*
 * Builds the short display texts of the cloud screens from raw numbers and strings; the functions
 * keep no state, and only the text lookup goes to the language table.
 */
#include "create/cloud/CloudFormats.h"

#include "shell/localization/LauguageMgr.h"

#include <utf8.h>

#include <cmath>

namespace vr {

std::string CloudFormats::Duration(std::int64_t seconds) {
    if (seconds <= 0)
        return {};
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "01:02:05".
    std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return TextFormat::Format(
            "{0:D2}:{1:D2}:{2:D2}",
            {static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s)});
    return TextFormat::Format("{0:D2}:{1:D2}", {static_cast<long long>(m), static_cast<long long>(s)});
}

std::int64_t CloudFormats::RoundedSeconds(double milliseconds) {
    double s = milliseconds / 1000.0;
    // NaN and infinity have no integer value, and converting them would be undefined.
    if (!std::isfinite(s))
        return 0;
    // the default rounding mode takes halves to the even neighbour
    return static_cast<std::int64_t>(std::nearbyint(s));
}

std::string CloudFormats::Megabytes(std::int64_t bytes) {
    return std::to_string(bytes / MB) + "MB";
}

std::string CloudFormats::Storage(std::int64_t storage, std::int64_t cap) {
    // The cap alone picks the unit for both numbers: 512 MiB of 2 GiB reads "0.5GB/2.0GB".
    if (cap < GB)
        return TextFormat::Format("{0:N1}MB/{1:N1}MB",
                                  {static_cast<double>(storage) / MB, static_cast<double>(cap) / MB});
    return TextFormat::Format("{0:N1}GB/{1:N1}GB",
                              {static_cast<double>(storage) / GB, static_cast<double>(cap) / GB});
}

std::string CloudFormats::MaskedPhone(const std::string& phone) {
    std::u32string chars;
    try {
        chars = utf8::utf8to32(phone);
    } catch (const utf8::exception&) {
        // Text that is not valid UTF-8 cannot be counted in characters, so each byte is masked.
        return std::string(phone.size(), '*');
    }
    auto n = static_cast<std::int64_t>(chars.size());
    // With 11 characters the range is 3 to 7, so "12345678901" becomes "123****8901"; with 6 it is
    // 0 to 2, giving "**3456".
    std::int64_t from = std::max<std::int64_t>(n - 8, 0), to = n - 4;
    if (to <= 0) {
        from = 0;
        to = n;
    }
    for (std::int64_t i = from; i < to; ++i)
        chars[static_cast<size_t>(i)] = U'*';
    return utf8::utf32to8(chars);
}

std::string CloudFormats::Text(const std::string& id, const std::vector<TextArg>& args) {
    return LauguageMgr::GetInstance().ShowText(id, args).value_or(id);
}

} // namespace vr

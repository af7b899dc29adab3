// The texts the cloud screens share: lengths, sizes, the storage in use, a masked phone number.
#pragma once

#include "shell/localization/TextFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

class CloudFormats final {
public:
    static constexpr std::int64_t MB = 1'048'576;
    static constexpr std::int64_t GB = 1'073'741'824;

    // "mm:ss", from an hour on "hh:mm:ss"; empty for 0 or less.
    static std::string Duration(std::int64_t seconds);
    // Milliseconds to whole seconds, halves to the even one.
    static std::int64_t RoundedSeconds(double milliseconds);
    // Whole mebibytes (truncated) followed by "MB".
    static std::string Megabytes(std::int64_t bytes);
    // "used/cap" in MB below 1 GiB of cap, else in GB, one decimal with group separators.
    static std::string Storage(std::int64_t storage, std::int64_t cap);
    // The four characters from the eighth-last to the fifth-last become "*"; a shorter number has
    // whatever of those places it holds masked, and one of four characters or fewer is masked whole.
    static std::string MaskedPhone(const std::string& phone);
    // The text of the id in the user's language (the id itself when the table lacks it).
    static std::string Text(const std::string& id, const std::vector<TextArg>& args = {});
};

} // namespace vr

// Play addresses of one work by resolution, and the resolution levels that choose among them.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

enum class ResolutionRatioEnum : std::int32_t {
    AUTO = 1,
    STANDARD = 2,
    HEIGH = 3,
    SUPER = 4,
    SUPER_HEIGHT = 5,
    SUPER_SUPER_HEIGHT = 6,
};

struct ResolutionPlayUrls {
    std::string auto_; // "auto" is a C++ keyword; the JSON key stays "auto"
    std::string resHD;
    std::string resFHD;
    std::string res2K;
    std::string res4K;
    std::string res8K;

    // All six levels at one address.
    static ResolutionPlayUrls FromAddress(const std::string& address) {
        return {address, address, address, address, address, address};
    }

    // The level's address; empty for a level outside the six.
    const std::string& Address(ResolutionRatioEnum level) const;
    // The level's address, or the automatic one where the level has none.
    const std::string& AddressOrAuto(ResolutionRatioEnum level) const;

    static constexpr auto Fields() {
        using R = ResolutionPlayUrls;
        return std::tuple{Field("auto", &R::auto_),  Field("resHD", &R::resHD), Field("resFHD", &R::resFHD),
                          Field("res2K", &R::res2K), Field("res4K", &R::res4K), Field("res8K", &R::res8K)};
    }
    friend bool operator==(const ResolutionPlayUrls&, const ResolutionPlayUrls&) = default;
};

} // namespace vr

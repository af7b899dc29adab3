/*
 * Picks the stored address for a resolution level and falls back to the automatic one when that
 * address is empty.
 */
#include "net/records/ResolutionPlayUrls.h"

namespace vr {

const std::string& ResolutionPlayUrls::Address(ResolutionRatioEnum level) const {
    // Static because the result is a reference; a plain local string would be gone once the call
    // returns.
    static const std::string kNone;
    switch (level) {
    case ResolutionRatioEnum::AUTO:
        return auto_;
    case ResolutionRatioEnum::STANDARD:
        return resHD;
    case ResolutionRatioEnum::HEIGH:
        return resFHD;
    case ResolutionRatioEnum::SUPER:
        return res2K;
    case ResolutionRatioEnum::SUPER_HEIGHT:
        return res4K;
    case ResolutionRatioEnum::SUPER_SUPER_HEIGHT:
        return res8K;
    }
    return kNone;
}

const std::string& ResolutionPlayUrls::AddressOrAuto(ResolutionRatioEnum level) const {
    const std::string& address = Address(level);
    // A level outside the six, such as 7, also ends up here as auto_, because Address() gives an
    // empty string for it. The result is still empty when auto_ is.
    return address.empty() ? auto_ : address;
}

} // namespace vr

// A viewer's lens record as the glasses list and the view-settings panel keep it; stored as JSON with
// these keys in this order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vr {

struct GlassViewSeting {
    int32_t index{0};
    std::string glassName;
    float separation{0}; // metres
    float offset{0};
    float screenDis{0};
    float distortionDis_w{0}; // the radial coefficients k1 and k2
    float distortionDis_h{0};
    float fov{0}; // degrees

    std::string ToJson() const;
    // Nothing for text that is not such an object (a damaged stored value).
    static std::optional<GlassViewSeting> FromJson(const std::string& text);
};

} // namespace vr

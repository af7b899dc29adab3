// Shows the hover tip over its own object.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <string>

namespace vr {

class PoptipTest final : public engine::Component {
public:
    void showPopTipOverObj(const std::string& text);
};

} // namespace vr

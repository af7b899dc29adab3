// Configures the HTTP-DNS service for the video storage host when created, and looks up resolved addresses.
#pragma once

#include "engine/core/Component.h"

#include <optional>
#include <string>

namespace vr {

class AlipdnsConfig final : public engine::Component {
public:
    void Awake() override;

    // The first address the service gave for the host; it stays for the rest of the run.
    static std::optional<std::string> getIp(const std::string& host);
};

} // namespace vr

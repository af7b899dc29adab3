// What the device says about itself: its model name ("Oculus Quest", "Pico G2 4K"). Hosts and tests
// set it; empty until they do.
#pragma once

#include <string>

namespace engine {

class SystemInfo final {
public:
    static const std::string& deviceModel();
    static void SetDeviceModel(std::string model);
};

} // namespace engine

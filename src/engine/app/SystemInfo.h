// What the device says about itself: its model name ("Oculus Quest", "Pico G2 4K") and its operating
// system ("Android OS 12 / API-31"). Hosts and tests set them; empty until they do.
#pragma once

#include <string>

namespace engine {

class SystemInfo final {
public:
    static const std::string& deviceModel();
    static void SetDeviceModel(std::string model);
    static const std::string& operatingSystem();
    static void SetOperatingSystem(std::string description);
};

} // namespace engine

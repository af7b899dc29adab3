// Device facts asked of the app's Android plug-in: the device id and the system language.
#pragma once

#include <string>

namespace vr {

class DeviceInfoController final {
public:
    static DeviceInfoController& Instance();

    std::string GetDeviceId();
    std::string GetLanguage();
};

} // namespace vr

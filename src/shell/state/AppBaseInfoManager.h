// The device id the work facade sends, asked once per process.
#pragma once

#include <string>

namespace vr {

class AppBaseInfoManager final {
public:
    static AppBaseInfoManager& Instance();

    // The plug-in's device id on a phone; elsewhere (or when the plug-in gives none) a whole number from
    // 1 to 99. Cached for the process.
    std::string GetDeviceId();

    std::string DeviceId;
};

} // namespace vr

// Records of the camera's Wi-Fi link, read from the plug-in's JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct UWifiDevice {
    std::optional<std::string> deviceName; // none when the camera sent no name
    std::string deviceAddress;

    UWifiDevice() = default;
    UWifiDevice(std::string name, std::string address)
        : deviceName(std::move(name)), deviceAddress(std::move(address)) {}
};

struct ZAVVeskVideoImgInfo {
    std::string id;
    std::string name;
    int32_t duration{0};
    int32_t vrtype{0};
};

// A text under 3 characters, or one that is no JSON array, is no device; entries that are not objects
// are skipped.
std::vector<UWifiDevice> ParseWifiDevices(const std::string& json);
std::vector<ZAVVeskVideoImgInfo> ParseCameraClips(const std::string& json);

} // namespace vr

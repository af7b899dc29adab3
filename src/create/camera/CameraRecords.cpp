/*
 * Turns JSON text into device and clip records, tolerating bad input. Text that does not parse
 * gives an empty list, and a missing or unsuitable field gets a default, so it does not cost the
 * whole record.
 */
#include "create/camera/CameraRecords.h"

#include <nlohmann/json.hpp>

namespace vr {

namespace camera_detail {

std::string TextOf(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return {};
    // Values other than strings are kept as their JSON text: an id of 17 becomes "17".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

int32_t IntOf(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end())
        return 0;
    if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        // A number outside the 32-bit range gives 0 instead of a wrapped value.
        return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
    }
    if (it->is_string()) {
        try {
            // Leading digits are enough, so "12s" gives 12; text without a number throws and ends
            // as 0.
            return std::stoi(it->get<std::string>());
        } catch (...) {
        }
    }
    return 0;
}

} // namespace camera_detail

std::vector<UWifiDevice> ParseWifiDevices(const std::string& json) {
    std::vector<UWifiDevice> out;
    if (json.size() < 3)
        return out;
    auto list = nlohmann::json::parse(json, nullptr, false);
    if (!list.is_array())
        return out;
    for (const auto& d : list) {
        if (!d.is_object())
            continue;
        UWifiDevice device;
        // Unlike the address, a name that is missing or no string stays unset, which lets the list
        // show its own placeholder.
        if (auto it = d.find("deviceName"); it != d.end() && it->is_string())
            device.deviceName = it->get<std::string>();
        device.deviceAddress = camera_detail::TextOf(d, "deviceAddress");
        out.push_back(std::move(device));
    }
    return out;
}

std::vector<ZAVVeskVideoImgInfo> ParseCameraClips(const std::string& json) {
    std::vector<ZAVVeskVideoImgInfo> out;
    auto list = nlohmann::json::parse(json, nullptr, false);
    if (!list.is_array())
        return out;
    for (const auto& c : list) {
        if (!c.is_object())
            continue;
        out.push_back({camera_detail::TextOf(c, "id"), camera_detail::TextOf(c, "name"),
                       camera_detail::IntOf(c, "duration"), camera_detail::IntOf(c, "vrtype")});
    }
    return out;
}

} // namespace vr

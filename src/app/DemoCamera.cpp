/*
 * Fetches the camera description from the server as JSON and copies its devices, clips and clip
 * folder into the simulated Android plug-in. The work happens in a callback set before the request
 * is sent; an answer that fails the first checks is logged and changes nothing.
 */
#include "app/DemoCamera.h"

#include "engine/core/Log.h"
#include "platform/Services.h"
#include "platform/android/SimAndroidPlugin.h"

#include <nlohmann/json.hpp>

namespace vr::app {

void DriveDemoCamera(const std::string& server) {
    auto request = platform::HttpRequest::Create(server + "/camera/link");
    request->onFinished = [](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
        auto* plugin = dynamic_cast<platform::SimAndroidPlugin*>(&platform::Services::androidPlugin());
        auto camera = nlohmann::json::parse(result.body, nullptr, false);
        if (!plugin || !result.isSuccessStatus() || !camera.is_object()) {
            engine::Log::Info("[Camera]: the demo server has no camera");
            return;
        }
        // Cleared only after the checks, so a failed request keeps the earlier cameras and a
        // repeated one does not double them.
        plugin->cameras.clear();
        for (const auto& d : camera.value("devices", nlohmann::json::array())) {
            if (!d.is_object())
                continue;
            platform::SimAndroidPlugin::Camera c{std::nullopt, d.value("deviceAddress", ""), true};
            // value() would throw on a null name, so only a string is taken and otherwise the name
            // stays unset.
            if (auto name = d.find("deviceName"); name != d.end() && name->is_string())
                c.deviceName = name->get<std::string>();
            plugin->cameras.push_back(std::move(c));
        }
        plugin->clipsJson = camera.value("clips", nlohmann::json::array()).dump();
        plugin->clipsFolder = camera.value("folder", "/sdcard/DCIM/Camera");
    };
    platform::Services::http().Send(request);
}

} // namespace vr::app

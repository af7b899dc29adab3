// The demo's camera: the devices its Wi-Fi link finds and the clips the camera holds, from
// data/camera.json, served at /camera/link for the app's stand-in of the plug-in's Wi-Fi controller.
#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace vidro::server {

// Throws when the file is missing or not JSON, so a broken file shows at start.
void MountDemoCamera(httplib::Server& server, const std::filesystem::path& file);

} // namespace vidro::server

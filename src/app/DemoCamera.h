// Against the demo server, the plug-in's stand-in finds the demo's camera: its devices and clips come
// from the server's camera simulator (/camera/link).
#pragma once

#include <string>

namespace vr::app {

void DriveDemoCamera(const std::string& server);

} // namespace vr::app

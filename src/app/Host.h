// The real-time host of the app: options, folders, the frame loop and the input lines.
#pragma once

namespace vr::app {

int RunHost(int argc, char** argv);

} // namespace vr::app

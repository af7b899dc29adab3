// The host's "live anchor ..." lines: "open" enters the anchor's scene as the user centre's live button does
// once the anchor check has passed; any other line goes to the demo server's anchor control ("camera on",
// "like 7", "chat a3 TEXT", "enter a5", ...).
#pragma once

#include <string>

namespace vr::app {

std::string RunAnchorLine(const std::string& line, const std::string& server);

} // namespace vr::app

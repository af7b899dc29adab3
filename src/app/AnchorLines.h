// The host's "live anchor ..." lines: "open" enters the anchor's scene as the user centre's live button does
// once the anchor check has passed; "scan FILE.png" reads the QR code in a shot of the screen and hands the
// address to the demo's camera, which pushes there when it is the live's push address; any other line goes
// to the demo server's anchor control ("camera on", "like 7", "chat a3 TEXT", "enter a5", ...).
#pragma once

#include <string>

namespace vr::app {

std::string RunAnchorLine(const std::string& line, const std::string& server);

} // namespace vr::app

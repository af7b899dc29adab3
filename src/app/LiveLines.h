// The host's "live" input lines, which stand in for the live screens' buttons in scripts and tell the demo
// server's rooms what to send: "live join [ID]" (the room the feed plays, or its room of that id), "live
// next", "live prev", "live leave", "live say TEXT", "live likes N", "live gift ID", "live resolution LEVEL";
// any other line ("L77 pause") goes to the demo server's room control.
#pragma once

#include <string>

namespace vr::app {

// What went wrong, or empty.
std::string RunLiveLine(const std::string& line, const std::string& server);

} // namespace vr::app

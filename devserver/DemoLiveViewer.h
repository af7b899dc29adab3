// What the demo server's rooms show a viewer besides the scripted sequence: "ROOM show" pushes a burst of
// chat lines (one with markup a user typed), members entering, likes and gifts of all three kinds.
#pragma once

#include <string>
#include <vector>

namespace vidro::server {

// The frames of one show, in order.
std::vector<std::string> ViewerShow(const std::string& room);

} // namespace vidro::server

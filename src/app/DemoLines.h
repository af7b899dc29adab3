// The host's lines for the stand-ins a desktop has in place of the phone's: "face pass|fail|cancel|silent"
// (how the next face checks end) and "permission NAME grant|deny|never" (how the user answers the system's
// dialog for android.permission.NAME from now on).
#pragma once

#include <string>

namespace vr::app {

std::string RunFaceLine(const std::string& rest);
std::string RunPermissionLine(const std::string& rest);

} // namespace vr::app

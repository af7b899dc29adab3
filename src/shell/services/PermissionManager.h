// Runtime permissions of the app go through here.
#pragma once

#include "platform/Permissions.h"

#include <memory>
#include <string>

namespace vr {

class PermissionManager final {
public:
    // False when the permission is held already (nothing is asked, no callback runs); otherwise asks
    // the system and returns true; the answer reaches the callbacks when given.
    static bool RequestPermission(const std::string& permission,
                                  std::shared_ptr<platform::PermissionCallbacks> callbacks = nullptr);
};

} // namespace vr

// Shared paths of the app.
#pragma once

#include <string>

namespace vr {

struct VESKCommonUtil final {
    // The player's media cache, "cache/VidroMediaCache" under the full path of the data folder's parent.
    // Computed on use, since the folders are only known once the application is configured.
    static std::string CACHE_SAVE_PATH();
};

} // namespace vr

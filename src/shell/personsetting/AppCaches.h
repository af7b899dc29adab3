// What the general settings' "clean cache" deletes, and so what its storage figure counts: the media
// caches, the image caches and temporary files. The login ("User/"), the settings and each user's cloud
// transfer task lists are never touched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vr {

class AppCaches final {
public:
    // Folders whose whole content is cache: the player's media cache and the album cover cache.
    static std::vector<std::filesystem::path> Folders();
    // Single cache files of the data folder: copies of remote pictures, the image loader's files, the
    // publishing temporaries and what an interrupted atomic write left behind.
    static std::vector<std::filesystem::path> Files();

    static std::int64_t Size();
    static void Clean();
};

} // namespace vr

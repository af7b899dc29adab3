// Folder operations of the player's media cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

class VESKFileUtil final {
public:
    // Deletes every file and subfolder in the folder; the folder itself stays. Nothing when it is missing.
    static void CleanCache(const std::string& folder);
    // The same, sparing the files of the folder itself that are named in keep.
    static void CleanCache(const std::string& folder, const std::vector<std::string>& keep);
    // The bytes of all files in the folder's tree; 0 when it is missing.
    static std::int64_t CalculateTotalSize(const std::string& folder);
};

} // namespace vr

// Sizes and emptying of folders the player and the settings pages look after.
#pragma once

#include <cstdint>
#include <string>

namespace vr {

class VESKFileUtil final {
public:
    // Deletes every file and subfolder in the folder; the folder itself stays. Nothing when it is missing.
    static void CleanCache(const std::string& directory);
    // The bytes of all files in the folder's tree; 0 when it is missing.
    static std::int64_t CalculateTotalSize(const std::string& directory);
};

} // namespace vr

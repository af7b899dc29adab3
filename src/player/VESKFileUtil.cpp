/*
 * Empties folders and adds up their sizes, using error codes so that a single unreadable or locked
 * entry does not stop the work.
 */
#include "player/VESKFileUtil.h"

#include "engine/core/Log.h"

#include <filesystem>

namespace vr {

void VESKFileUtil::CleanCache(const std::string& directory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        // Each entry has its own error code: one that cannot be deleted is logged and the loop
        // goes on to the next.
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError)
            engine::Log::Warning("[Cache]: " + entry.path().filename().string() +
                                 " stays: " + removeError.message());
    }
}

std::int64_t VESKFileUtil::CalculateTotalSize(const std::string& directory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec))
        return 0;
    std::int64_t total = 0;
    // An error while walking ends the loop, and the total counted so far is returned.
    for (auto it = std::filesystem::recursive_directory_iterator(
             directory, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            auto size = it->file_size(sizeError);
            // A file that vanishes between the two calls sets the error and adds nothing.
            if (!sizeError)
                total += static_cast<std::int64_t>(size);
        }
    }
    return total;
}

} // namespace vr

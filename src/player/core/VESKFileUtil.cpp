/*
 * Empties a folder, optionally sparing some files, and adds up the file sizes in a folder's tree.
 */
#include "player/core/VESKFileUtil.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vr {

namespace fs = std::filesystem;

void VESKFileUtil::CleanCache(const std::string& folder) {
    CleanCache(folder, {});
}

void VESKFileUtil::CleanCache(const std::string& folder, const std::vector<std::string>& keep) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    // The paths are gathered first, because deleting while the iterator still walks the folder
    // leaves it unspecified what it goes on to list.
    std::vector<fs::path> entries;
    // A name in keep does not protect a subfolder: it goes with its contents.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (std::find(keep.begin(), keep.end(), entry.path().filename().string()) == keep.end() ||
            !entry.is_regular_file(ec))
            entries.push_back(entry.path());
    for (const auto& path : entries) {
        // A link is removed itself, never what it points at.
        fs::remove_all(path, ec);
        // One failed deletion is logged and the rest still go.
        if (ec)
            engine::Log::Warning("[Media Cache]: cannot delete " + path.filename().string() + ": " +
                                 ec.message());
    }
}

std::int64_t VESKFileUtil::CalculateTotalSize(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return 0;
    std::int64_t total = 0;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code for each file, since ec ends the loop: an unreadable file is merely left
        // out of the sum.
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !it->is_symlink(fileError)) {
            auto size = it->file_size(fileError);
            if (!fileError)
                total += static_cast<std::int64_t>(size);
        }
    }
    return total;
}

} // namespace vr

/*
 * Finds, measures and deletes the app's disposable files. Folders gives the directories that are
 * cache as a whole, and Files walks the data folder for single cache files outside them. Size and
 * Clean both work from these two lists, which are built anew on each call, so a new kind of cache
 * added to either list is counted and deleted alike.
 */
#include "shell/personsetting/AppCaches.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaController.h"
#include "player/core/VESKFileUtil.h"
#include "shell/state/VESKCommonUtil.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

std::filesystem::path DataFolder() {
    return engine::Application::persistentDataPath();
}

// "<md5 of the address>.png": the remote image cache's copies.
bool IsPictureCopy(const std::string& name) {
    // 32 lower-case hexadecimal digits and the 4 characters of ".png" make 36. The length is
    // tested first, which also keeps end() - 4 inside the name.
    return name.size() == 36 && name.ends_with(".png") &&
           std::all_of(name.begin(), name.end() - 4,
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

bool IsTopLevelCache(const std::string& name) {
    return IsPictureCopy(name) || name.ends_with(".jpg") || name == "temp.mp4" || name == "cover.png";
}

// engine::AtomicFile writes "<file>.tmp-XXXXXX" and renames it; one still there was never finished.
bool IsUnfinishedWrite(const std::string& name) {
    // The 5 characters of ".tmp-" and 6 more make 11: "a.json.tmp-Ab12Cd" has 17 characters with
    // the mark at 6, and 17 - 6 = 11.
    auto at = name.rfind(".tmp-");
    return at != std::string::npos && name.size() - at == 11;
}

} // namespace

std::vector<std::filesystem::path> AppCaches::Folders() {
    std::vector<std::filesystem::path> folders{engine::video::VideoSystem::mediaCacheFolder(),
                                               VESKCommonUtil::CACHE_SAVE_PATH(),
                                               DataFolder() / "imageCache"};
    std::error_code ec;
    // One spelling per folder lets unique drop duplicates, which Size would count twice, and lets
    // Files compare paths. weakly_canonical also accepts a folder that does not exist yet.
    for (auto& f : folders)
        f = std::filesystem::weakly_canonical(f, ec).lexically_normal();
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::vector<std::filesystem::path> AppCaches::Files() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    auto data = DataFolder();
    if (!std::filesystem::is_directory(data, ec))
        return files;
    auto folders = Folders();
    for (auto it = std::filesystem::recursive_directory_iterator(
             data, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            // a cache folder counts as a whole
            auto path = std::filesystem::weakly_canonical(it->path(), typeError).lexically_normal();
            // Going inside would list files that Size already counts through their folder.
            if (std::find(folders.begin(), folders.end(), path) != folders.end())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        // Depth 0 is the data folder itself: a "cover.png" in a subfolder is left alone, while an
        // unfinished write is taken at any depth the walk reaches.
        bool topLevel = it.depth() == 0;
        if ((topLevel && IsTopLevelCache(name)) || IsUnfinishedWrite(name))
            files.push_back(it->path());
    }
    return files;
}

std::int64_t AppCaches::Size() {
    std::int64_t total = 0;
    for (const auto& folder : Folders())
        total += VESKFileUtil::CalculateTotalSize(folder.string());
    for (const auto& file : Files()) {
        std::error_code ec;
        auto size = std::filesystem::file_size(file, ec);
        // A file that vanished after it was listed adds nothing.
        if (!ec)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

void AppCaches::Clean() {
    // the player forgets its cached streams first, so nothing points at deleted files
    if (auto* player = MediaController::Instance())
        player->ClearAllMediaCacheResource();
    for (const auto& folder : Folders())
        VESKFileUtil::CleanCache(folder.string());
    for (const auto& file : Files()) {
        std::error_code ec;
        // remove returns false without an error when the file is already gone, so only real
        // failures are logged, and the loop goes on.
        if (!std::filesystem::remove(file, ec) && ec)
            engine::Log::Warning("[Cache]: " + file.filename().string() + " stays: " + ec.message());
    }
}

} // namespace vr

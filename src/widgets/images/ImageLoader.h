// A picture loader with a file cache: one file per address (named by the address's MD5), at most a given
// number of cache files in its folder, the oldest going first.
#pragma once

#include "engine/media/Texture2D.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vr {

class ImageLoader final {
public:
    enum class CacheMode { NoCache = 0, UseCached = 1, Replace = 2 };
    // Where the cache lies: 0 the persistent data folder, 1 the folder beside it.
    using Done = std::function<void(const std::shared_ptr<engine::Texture2D>& texture, int index)>;

    ImageLoader(int maxCacheFilePerFolder, int cacheDirectory, std::string name);

    void SetFileExtension(std::string extension) { m_extension = std::move(extension); }
    void SetCacheAsPerUrl(bool perUrl) { m_perUrl = perUrl; }
    std::filesystem::path CacheDirectory() const;
    std::filesystem::path CachePath(const std::string& url, const std::string& fileName,
                                    const std::string& folderName) const;

    // Loads the picture of an address; `done` runs once on the main thread, with null on failure (logged).
    void Load(int index, const std::string& url, const std::string& fileName, const std::string& folderName,
              CacheMode mode, double timeoutSeconds, Done done) const;

private:
    void Store(const std::filesystem::path& file, const std::string& bytes) const;

    int m_maxFiles;
    int m_directory;
    std::string m_name;
    std::string m_extension{".png"};
    bool m_perUrl{false};
};

} // namespace vr

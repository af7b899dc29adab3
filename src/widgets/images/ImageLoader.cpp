/*
 * Turns an address into a cache file path, answers from that file when allowed, and otherwise
 * fetches and stores the encoded bytes. Load picks between file and network, and an unreadable
 * file sends it round once more by the network path. The picture goes to the caller without
 * waiting for the disk: Store runs later on a worker, where it trims the folder before it writes.
 */
#include "widgets/images/ImageLoader.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "shell/services/Util.h"
#include "widgets/images/ImageFetch.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace vr {

namespace {

// Only files the loader named itself count (and go) when the folder is full.
bool IsCacheFile(const std::filesystem::path& p, const std::string& extension) {
    // A name counts when it is exactly 32 hex digits plus the extension, so with ".jpg" it has 36
    // characters. The length test comes first because the digit scan reads 32 characters
    // unchecked.
    std::string name = p.filename().string();
    if (name.size() != 32 + extension.size() || !name.ends_with(extension))
        return false;
    return std::all_of(name.begin(), name.begin() + 32,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

} // namespace

ImageLoader::ImageLoader(int maxCacheFilePerFolder, int cacheDirectory, std::string name)
    : m_maxFiles(maxCacheFilePerFolder), m_directory(cacheDirectory), m_name(std::move(name)) {}

std::filesystem::path ImageLoader::CacheDirectory() const {
    return m_directory == 0 ? std::filesystem::path(engine::Application::persistentDataPath())
                            : std::filesystem::path(engine::Application::persistentDataParentPath());
}

// With the per-address setting off and a file name given, every address maps to that same file in
// the folder.
std::filesystem::path ImageLoader::CachePath(const std::string& url, const std::string& fileName,
                                             const std::string& folderName) const {
    // a name from the address itself could reach out of the folder: the address is hashed
    std::string name = m_perUrl || fileName.empty() ? Util::md5(url) : fileName;
    return CacheDirectory() / folderName / (name + m_extension);
}

void ImageLoader::Load(int index, const std::string& url, const std::string& fileName,
                       const std::string& folderName, CacheMode mode, double timeoutSeconds,
                       Done done) const {
    auto file = CachePath(url, fileName, folderName);
    std::error_code ec;
    // The callbacks hold a copy of the loader, since the caller's may be a local that is gone when
    // the answer comes.
    ImageLoader self = *this;
    if (mode == CacheMode::UseCached && std::filesystem::is_regular_file(file, ec)) {
        ImageFetch::ReadAsync(file, [=](ImageFetchResult cached) {
            if (cached.ok()) {
                done(cached.texture, index);
                return;
            }
            engine::Log::Warning("[ImageLoader]: dropping the unreadable cache file " + file.string() + ": " +
                                 cached.error);
            std::error_code removed;
            std::filesystem::remove(file, removed);
            // Replace skips the file branch above, so a bad file costs one extra round and cannot
            // loop, even when its removal failed.
            self.Load(index, url, fileName, folderName, CacheMode::Replace, timeoutSeconds, done);
        });
        return;
    }
    ImageFetch::Options options;
    options.timeout = timeoutSeconds;
    ImageFetch::Get(url, options, [=](const platform::HttpRequestPtr&, ImageFetchResult r) {
        if (!r.ok()) {
            engine::Log::Warning("[ImageLoader]: " + url + ": " + r.error);
            done(nullptr, index);
            return;
        }
        // The job gets its own copy of the bytes. A load of the same address started right after
        // `done` may still find no file.
        if (mode != CacheMode::NoCache)
            ImageFetch::OnWorker([self, file, bytes = r.encoded] { self.Store(file, bytes); });
        done(r.texture, index);
    });
}

void ImageLoader::Store(const std::filesystem::path& file, const std::string& bytes) const {
    // stores run on several workers: one at a time counts and trims the folder
    static std::mutex folders;
    std::lock_guard lock(folders);
    std::error_code ec;
    auto folder = file.parent_path();
    std::filesystem::create_directories(folder, ec);
    // The file about to be written is left out of the list, so refreshing an existing entry does
    // not push out another one.
    std::vector<std::filesystem::directory_entry> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && IsCacheFile(e.path(), m_extension) && e.path() != file)
            files.push_back(e);
    // Age is the time of writing; a read from the cache does not renew it.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        std::error_code e1, e2;
        return a.last_write_time(e1) < b.last_write_time(e2);
    });
    // Makes room for the new file: with a limit of 100 and 100 others, one goes and 99 stay, so
    // the write brings the folder back to 100. A limit of 0 or less acts as 1.
    for (size_t i = 0; files.size() - i >= static_cast<size_t>(std::max(1, m_maxFiles)) && i < files.size();
         ++i)
        std::filesystem::remove(files[i].path(), ec);
    if (auto err = engine::AtomicFile::Write(file, bytes, engine::AtomicFile::Existing::Replace, 0644))
        engine::Log::Error("[ImageLoader]: " + file.string() + " was not written: " + err.message());
}

} // namespace vr

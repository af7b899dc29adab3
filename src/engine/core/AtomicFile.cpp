#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? LastError() : std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

// Makes the new name itself durable; file systems that cannot sync a folder say EINVAL and need not.
std::error_code SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::error_code ec;
    if (::fsync(fd) != 0 && errno != EINVAL)
        ec = LastError();
    ::close(fd);
    return ec;
}

} // namespace

std::error_code AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes,
                                  Existing existing, unsigned permissions) {
    // A name of its own for each write, so two writers never move each other's half-written file.
    std::string temp = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::error_code ec;
    if (::fchmod(fd, permissions) != 0)
        ec = LastError();
    if (!ec)
        ec = WriteAll(fd, bytes);
    if (!ec && ::fsync(fd) != 0)
        ec = LastError();
    if (::close(fd) != 0 && !ec)
        ec = LastError();
    if (!ec) {
        // link() never replaces what is there, so a file another writer placed meanwhile stays.
        bool moved = existing == Existing::Replace ? ::rename(temp.c_str(), file.c_str()) == 0
                                                   : ::link(temp.c_str(), file.c_str()) == 0;
        if (!moved)
            ec = LastError();
    }
    if (ec || existing == Existing::Keep)
        ::unlink(temp.c_str());
    if (ec)
        return ec;
    return SyncFolder(file.parent_path());
}

} // namespace engine

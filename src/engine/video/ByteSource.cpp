/*
 * Serves bytes by offset from an open file or from a buffer in memory. Both kinds know their whole
 * length from the start, so everything counts as available and no read waits for a download. The
 * file source owns its descriptor and closes it when destroyed.
 */
#include "engine/video/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::video {

namespace {

class FileSource final : public ByteSource {
public:
    FileSource(int fd, int64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }

    int64_t Read(int64_t offset, uint8_t* out, int64_t n) override {
        if (offset >= m_size)
            return 0;
        // Cut to what is left: of 1000 bytes, asking for 400 at offset 900 reads 100. pread takes
        // the offset itself, so no file position is kept between reads.
        ssize_t got = ::pread(m_fd, out, static_cast<size_t>(std::min(n, m_size - offset)), offset);
        if (got < 0) {
            m_error = std::strerror(errno);
            return -1;
        }
        return got;
    }
    int64_t Size() override { return m_size; }
    int64_t Available() override { return m_size; }
    std::string error() override { return m_error; }

private:
    int m_fd;
    int64_t m_size;
    std::string m_error;
};

class BytesSource final : public ByteSource {
public:
    explicit BytesSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int64_t Read(int64_t offset, uint8_t* out, int64_t n) override {
        int64_t size = Size();
        if (offset < 0 || offset >= size)
            return 0;
        n = std::min(n, size - offset);
        std::memcpy(out, m_bytes.data() + offset, static_cast<size_t>(n));
        return n;
    }
    int64_t Size() override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t Available() override { return Size(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace

std::shared_ptr<ByteSource> OpenFileSource(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a directory for reading can succeed, so the file type is checked too.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = fd < 0 ? std::strerror(errno) : "not a regular file";
        // No FileSource owns the descriptor yet, so it is closed here.
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    return std::make_shared<FileSource>(fd, static_cast<int64_t>(st.st_size));
}

std::shared_ptr<ByteSource> MemorySource(std::vector<uint8_t> bytes) {
    return std::make_shared<BytesSource>(std::move(bytes));
}

} // namespace engine::video

#include "platform/KeyStore.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "platform/Crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// The key, or why the file holds none.
std::optional<std::string> ReadKey(const std::filesystem::path& file, std::string& why) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrorText(errno);
        return std::nullopt;
    }
    // One byte more than a key, to tell a longer file from a key.
    std::string key(crypto::kAesKeySize + 1, '\0');
    size_t got = 0;
    int readError = 0;
    while (got < key.size()) {
        ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (readError) {
        why = ErrorText(readError);
        return std::nullopt;
    }
    if (got != crypto::kAesKeySize) {
        why = got > crypto::kAesKeySize ? "longer than a key" : std::to_string(got) + " bytes, not a key";
        return std::nullopt;
    }
    key.resize(crypto::kAesKeySize);
    return key;
}

} // namespace

FileKeyStore::FileKeyStore(std::filesystem::path file) : m_file(std::move(file)) {
    if (m_file.empty())
        m_file = std::filesystem::path(engine::Application::configPath()) / "install.key";
}

std::optional<std::string> FileKeyStore::InstallKey() {
    if (m_key || m_unusable)
        return m_key;
    struct stat info {};
    if (::lstat(m_file.c_str(), &info) != 0 && errno == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(m_file.parent_path(), ec);
        std::string key = crypto::RandomBytes(crypto::kAesKeySize);
        if (key.size() != crypto::kAesKeySize) {
            engine::Log::Error("[KeyStore]: no random key could be made");
            return std::nullopt;
        }
        ec = engine::AtomicFile::Write(m_file, key, engine::AtomicFile::Existing::Keep, 0600);
        if (!ec) {
            m_key = std::move(key);
            return m_key;
        }
        if (ec != std::errc::file_exists) {
            engine::Log::Error("[KeyStore]: the key file cannot be written: " + ec.message());
            return std::nullopt;
        }
        // another run of the app made it first: use theirs
    }
    std::string why;
    if (auto key = ReadKey(m_file, why)) {
        // A key file others can read is no secret: tighten it rather than trust it blindly.
        ::chmod(m_file.c_str(), 0600);
        m_key = std::move(key);
        return m_key;
    }
    // A new key would make the saved login unreadable for good; once the file is mended it opens again.
    m_unusable = true;
    engine::Log::Error("[KeyStore]: the key file " + m_file.string() + " cannot be used (" + why +
                       "); it is kept, and saved logins stay closed in this run");
    return std::nullopt;
}

std::optional<std::string> MemoryKeyStore::InstallKey() {
    if (!m_key) {
        std::string key = crypto::RandomBytes(crypto::kAesKeySize);
        if (key.size() == crypto::kAesKeySize)
            m_key = std::move(key);
    }
    return m_key;
}

} // namespace platform

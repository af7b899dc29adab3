#include "platform/KeyStore.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "platform/Crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<std::string> ReadKey(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string key(crypto::kAesKeySize + 1, '\0');
    ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(crypto::kAesKeySize))
        return std::nullopt;
    key.resize(crypto::kAesKeySize);
    return key;
}

// Written under a temporary name that is 0600 from its creation, then renamed into place.
bool WriteKey(const std::filesystem::path& file, const std::string& key) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += ".tmp";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

} // namespace

FileKeyStore::FileKeyStore(std::filesystem::path file) : m_file(std::move(file)) {
    if (m_file.empty())
        m_file = std::filesystem::path(engine::Application::configPath()) / "install.key";
}

std::optional<std::string> FileKeyStore::InstallKey() {
    if (m_key)
        return m_key;
    if (auto key = ReadKey(m_file)) {
        // A key file others can read is no secret: tighten it rather than trust it blindly.
        ::chmod(m_file.c_str(), 0600);
        m_key = std::move(key);
        return m_key;
    }
    std::error_code ec;
    if (std::filesystem::exists(m_file, ec))
        engine::Log::Warning("[KeyStore]: the key file is damaged; a new key is made");
    std::string key = crypto::RandomBytes(crypto::kAesKeySize);
    if (key.size() != crypto::kAesKeySize || !WriteKey(m_file, key)) {
        engine::Log::Error("[KeyStore]: the key file cannot be written");
        return std::nullopt;
    }
    m_key = std::move(key);
    return m_key;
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

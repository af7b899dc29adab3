// The per-install secret key that protects files at rest (e.g. the saved login).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // 32 bytes, made on first use and the same ever after; std::nullopt when it can be neither read nor made.
    virtual std::optional<std::string> InstallKey() = 0;
};

// A key file readable by the owner only, in the app's config folder (outside the data folder). The key is
// made only when no file is there; a file that cannot be read as a key is kept untouched and the run goes
// on without a key (one log line), so mending the file brings the saved login back.
class FileKeyStore final : public KeyStore {
public:
    // Empty: "install.key" in engine::Application::configPath().
    explicit FileKeyStore(std::filesystem::path file = {});
    std::optional<std::string> InstallKey() override;
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::optional<std::string> m_key;
    bool m_unusable{false};
};

// For tests: the key lives as long as the object.
class MemoryKeyStore final : public KeyStore {
public:
    std::optional<std::string> InstallKey() override;

private:
    std::optional<std::string> m_key;
};

} // namespace platform

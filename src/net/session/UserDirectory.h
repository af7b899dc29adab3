// The session's folder "User" under the data folder: atomic writes, and files sealed with the install key.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vr {

class UserDirectory final {
public:
    // The folder, made first when it is missing.
    static std::filesystem::path CreateUserDirectroyIfNeed();

    // Missing or unreadable: nullopt.
    static std::optional<std::string> Read(const std::string& name);
    // All or nothing (engine::AtomicFile): a crash or a full disk leaves the old content whole.
    static bool WriteAtomically(const std::string& name, const std::string& bytes);
    static void Delete(const std::string& name);

    enum class Sealed { Missing, Opened, Plain, Unreadable };
    struct SealedContent {
        Sealed state{Sealed::Missing};
        std::string text;
    };
    // A sealed file is opened with the install key; other content is handed back as Plain (earlier
    // installations wrote the login unsealed).
    static SealedContent ReadSealed(const std::string& name);
    // False (nothing written) when the key store has no key.
    static bool WriteSealed(const std::string& name, const std::string& text);
};

} // namespace vr

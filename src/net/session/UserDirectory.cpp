/*
 * Reads and writes the session's small files, either as plain bytes or encrypted with AES-GCM.
 * Paths go through one helper that creates the folder on the way, so callers need not prepare it.
 * A sealed file is a mark followed by the encrypted bytes, and the mark is checked before the key
 * store is asked for a key.
 */
#include "net/session/UserDirectory.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "platform/Crypto.h"
#include "platform/Services.h"

#include <fstream>
#include <sstream>

namespace vr {

namespace {

// Marks a sealed file; JSON never starts with it.
constexpr std::string_view kSealMark = "VRSEAL1\n";

std::filesystem::path PathOf(const std::string& name) {
    return UserDirectory::CreateUserDirectroyIfNeed() / name;
}

} // namespace

std::filesystem::path UserDirectory::CreateUserDirectroyIfNeed() {
    auto folder = std::filesystem::path(engine::Application::persistentDataPath()) / "User";
    // With an error code a failure does not throw; the path is still returned, and the later open
    // or write reports the problem.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::optional<std::string> UserDirectory::Read(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Copying an empty file sets the fail bit on the string stream, not on the input, so it yields
    // an empty string rather than nullopt.
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

bool UserDirectory::WriteAtomically(const std::string& name, const std::string& bytes) {
    if (auto ec = engine::AtomicFile::Write(PathOf(name), bytes)) {
        engine::Log::Error("[UserSession]: cannot write " + name + ": " + ec.message());
        return false;
    }
    return true;
}

void UserDirectory::Delete(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(PathOf(name), ec);
}

UserDirectory::SealedContent UserDirectory::ReadSealed(const std::string& name) {
    auto bytes = Read(name);
    if (!bytes)
        return {};
    if (!bytes->starts_with(kSealMark))
        return {Sealed::Plain, std::move(*bytes)};
    auto key = platform::Services::keyStore().InstallKey();
    if (!key)
        return {Sealed::Unreadable, {}};
    // Only the bytes after the mark are opened, with the same name that WriteSealed gave when
    // sealing.
    auto text = platform::crypto::AesGcmOpen(*key, std::string_view(*bytes).substr(kSealMark.size()), name);
    if (!text)
        return {Sealed::Unreadable, {}};
    return {Sealed::Opened, std::move(*text)};
}

bool UserDirectory::WriteSealed(const std::string& name, const std::string& text) {
    auto key = platform::Services::keyStore().InstallKey();
    std::string sealed = key ? platform::crypto::AesGcmSeal(*key, text, name) : std::string();
    if (sealed.empty()) {
        // Tokens are never written in the clear.
        engine::Log::Error("[UserSession]: no install key; " + name + " is not saved");
        return false;
    }
    return WriteAtomically(name, std::string(kSealMark) + sealed);
}

} // namespace vr

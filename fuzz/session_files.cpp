// The login file and the phone-area cache as a later start finds them: plain, sealed with the install key,
// or raw bytes behind the seal mark.
#include "net/session/UserDirectory.h"
#include "net/session/ZAVUserSessionManager.h"
#include "support/FuzzRun.h"

namespace {

using vr::UserDirectory;
using vr::ZAVUserSessionManager;

// The first line of a sealed file.
constexpr std::string_view kSealMark = "VRSEAL1\n";

// What reads is saved and read again, and must read the same.
template <typename Read, typename Save> void ReadsBackAsSaved(Read read, Save save, const std::string& what) {
    auto first = read();
    if (!first)
        return;
    save(*first);
    auto again = read();
    fuzzing::Expect(again.has_value(), "a saved " + what + " does not read back");
    fuzzing::Expect(vr::ToJson(*again) == vr::ToJson(*first), "a saved " + what + " reads back different");
}

void LoginFile() {
    ReadsBackAsSaved(&ZAVUserSessionManager::LocalSavedInfo, &ZAVUserSessionManager::SaveUserInFile, "login");
}

void PhoneAreaFile() {
    ReadsBackAsSaved(&ZAVUserSessionManager::PhoneAreaResult, &ZAVUserSessionManager::SavePhoneAreaInFile,
                     "phone-area list");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzing::FuzzRun run;
    const char* login = ZAVUserSessionManager::kLoginFile;
    switch (data[0] % 4) {
    case 0:
        UserDirectory::WriteAtomically(login, bytes);
        LoginFile();
        break;
    case 1:
        UserDirectory::WriteSealed(login, bytes);
        LoginFile();
        break;
    case 2:
        UserDirectory::WriteAtomically(login, std::string(kSealMark) + bytes);
        LoginFile();
        break;
    default:
        UserDirectory::WriteAtomically(ZAVUserSessionManager::kPhoneAreaFile, bytes);
        PhoneAreaFile();
        break;
    }
    return 0;
}

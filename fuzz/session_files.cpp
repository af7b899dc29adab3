// The login file and the phone-area cache as a later start finds them: plain, sealed with the install key,
// or raw bytes behind the seal mark. What reads is saved and read again, and must give the same values.
#include "net/session/UserDirectory.h"
#include "net/session/ZAVUserSessionManager.h"
#include "support/FuzzRun.h"

namespace {

using vr::UserDirectory;
using vr::ZAVUserSessionManager;

// The first line of a sealed file.
constexpr std::string_view kSealMark = "VRSEAL1\n";

void LoginFile() {
    auto first = ZAVUserSessionManager::LocalSavedInfo();
    if (!first)
        return;
    ZAVUserSessionManager::SaveUserInFile(*first);
    auto again = ZAVUserSessionManager::LocalSavedInfo();
    fuzzing::Expect(again.has_value(), "a saved login does not read back");
    fuzzing::Expect(vr::ToJson(*again) == vr::ToJson(*first), "a saved login reads back different");
}

void PhoneAreaFile() {
    auto first = ZAVUserSessionManager::PhoneAreaResult();
    if (!first)
        return;
    ZAVUserSessionManager::SavePhoneAreaInFile(*first);
    auto again = ZAVUserSessionManager::PhoneAreaResult();
    fuzzing::Expect(again.has_value(), "a saved phone-area list does not read back");
    fuzzing::Expect(vr::ToJson(*again) == vr::ToJson(*first), "a saved phone-area list reads back different");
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

// The request layer's answer interpreter: any answer body to a typed call (the record the first byte's low
// seven bits name) or to an untyped one (low bits 0x7F), logged out or, with the high bit, logged in (so
// that "10002" refreshes the token and resends). Every call ends exactly once, in success or failure.
#include "net/http/QHHTTP.h"
#include "net/session/ZAVUserSessionManager.h"
#include "support/FuzzRun.h"
#include "support/RecordTypes.h"

namespace {
constexpr const char* kUrl = "https://fuzz.invalid/vr/fuzz/answer";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzing::FuzzRun run;
    run.http().reply = [&](const platform::HttpRequest&) {
        platform::HttpResult result;
        result.status = 200;
        result.body = body;
        return result;
    };
    if (data[0] & 0x80) {
        vr::LoginResult login;
        login.accessToken = "access";
        login.refreshToken = "refresh";
        login.user.userId = "101";
        vr::ZAVUserSessionManager::UpdateUserSession(login, false);
    }
    int successes = 0, failures = 0;
    auto fail = [&](const std::string&) { ++failures; };
    if ((data[0] & 0x7F) == 0x7F) {
        vr::QHHTTP::GETPLUS(
            kUrl, nullptr, [&](const vr::Json&) { ++successes; }, fail);
    } else {
        fuzzing::WithRecordType(data[0] & 0x7F, [&](auto type) {
            using T = typename decltype(type)::type;
            vr::QHHTTP::GET<T>(
                kUrl, nullptr, [&](const T&) { ++successes; }, fail);
        });
    }
    run.RunFrames(6); // the answer, a token refresh and the resend each take a frame
    fuzzing::Expect(successes + failures == 1, "a call did not end exactly once");
    return 0;
}

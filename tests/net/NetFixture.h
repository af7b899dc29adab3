// A world with the request layer pointed at a fake API server, recording stand-ins for the forms, and helpers
// to log a user in and wait for answers.
#pragma once

#include "net/http/NetConfig.h"
#include "net/http/NetWaitUi.h"
#include "net/http/QHHTTPUtil.h"
#include "net/session/SessionUi.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Crypto.h"
#include "support/FakeApiServer.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vr::testing {

inline constexpr const char* kSalt = "t3st-salt-of-27-characters!";

// The wait view and the retry pop-up as the forms would behave, with every call recorded.
class RecordingNetWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override {
        ++shows;
        showing = true;
        return true;
    }
    void HideWaitView() override {
        ++hides;
        showing = false;
    }
    bool IsWaitViewShowing() override { return showing; }
    bool OpenRetryPopup(std::function<void()> onRetry, std::function<void()> onDismissed) override {
        ++popupsOpened;
        popupOpen = true;
        m_onRetry = std::move(onRetry);
        m_onDismissed = std::move(onDismissed);
        return true;
    }
    bool IsRetryPopupOpen() override { return popupOpen; }
    // The user presses the pop-up's button: it closes, then the retries run.
    void PressRetry() {
        ASSERT_TRUE(popupOpen);
        popupOpen = false;
        m_onDismissed = nullptr;
        auto retry = std::move(m_onRetry);
        retry();
    }
    // The pop-up goes away unpressed (every form closed, or a scene change).
    void Dismiss() {
        ASSERT_TRUE(popupOpen);
        popupOpen = false;
        m_onRetry = nullptr;
        auto dismissed = std::move(m_onDismissed);
        dismissed();
    }

    int shows{0};
    int hides{0};
    bool showing{false};
    int popupsOpened{0};
    bool popupOpen{false};

private:
    std::function<void()> m_onRetry;
    std::function<void()> m_onDismissed;
};

class RecordingSessionUi final : public SessionUi {
public:
    explicit RecordingSessionUi(std::vector<std::string>& events) : m_events(events) {}
    void CloseAndClearAllUIs() override { m_events.push_back("closeAll"); }
    void ShowCommonToast(const std::string& message, bool keepBlack) override {
        m_events.push_back("toast:" + message + (keepBlack ? ":black" : ""));
    }
    void StartLogin() override { m_events.push_back("login"); }

private:
    std::vector<std::string>& m_events;
};

// Holds a fake server's answer until the test lets it go (at most a few seconds, so a failing test ends).
class Gate final {
public:
    void Open() { *m_open = true; }
    // For a route handler, on the server's thread.
    std::function<void()> Wait() const {
        return [open = m_open] {
            for (int i = 0; i < 1000 && !*open; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }

private:
    std::shared_ptr<std::atomic<bool>> m_open{std::make_shared<std::atomic<bool>>(false)};
};

// The signature as the server checks it: the configured digits of MD5(text + salt).
inline std::string ExpectedSign(const std::string& digested) {
    std::string d = platform::crypto::Md5Hex(digested + kSalt);
    return std::string(1, d[0]) + d[5] + d.substr(10, 14);
}

class NetTest : public ::testing::Test {
protected:
    platform::testing::FakeApiServer server;
    engine::testing::World world;
    std::shared_ptr<RecordingNetWaitUi> waitUi{std::make_shared<RecordingNetWaitUi>()};
    std::vector<std::string> events;

    NetTest() { Configure(); }

    void Configure() {
        WriteConfig();
        NetWaitUi::Install(waitUi);
        SessionUi::Install(std::make_shared<RecordingSessionUi>(events));
    }

    // The deployment file in the config folder, as a test or the demo would place it. A fixture whose tests
    // hold answers back gives requests longer, so they do not time out and go again meanwhile.
    void WriteConfig(double timeoutSeconds = 0.25, double connectTimeoutSeconds = 0.25) {
        std::filesystem::create_directories(world.root() / "config");
        std::ofstream(world.root() / "config" / NetConfig::kOverrideFile)
            << R"({
            "hosts": {"DevelopRoot": ")" +
                   server.Url() + R"(", "TestRootHost": ")" + server.Url() +
                   R"(",
                      "ForeignRoot": "https://foreign.example.test", "ForeignRootTest": "https://foreign-test.example.test"},
            "signing": {"salt": ")" +
                   std::string(kSalt) + R"(", "digits": [0, 5, 10]},
            "request": {"timeoutSeconds": )" +
                   std::to_string(timeoutSeconds) + R"(, "connectTimeoutSeconds": )" +
                   std::to_string(connectTimeoutSeconds) +
                   R"(}
        })";
        NetConfig::Reload();
    }

    static LoginResult MakeLogin(const std::string& userId = "101", const std::string& token = "tok-1") {
        LoginResult login;
        login.accessToken = token;
        login.refreshToken = "refresh-1";
        login.user.userId = userId;
        login.user.nickName = "Nick";
        return login;
    }
    void LogIn(const LoginResult& login = MakeLogin()) {
        ZAVUserSessionManager::UpdateUserSession(login, false);
        ZAVUserSessionManager::SaveUserInFile(login);
    }

    bool WaitFor(const std::function<bool()>& done) { return world.RunUntil(done, 5); }
    // Lets late completions (a resend, a second callback) show up.
    void Settle() { world.RunFrames(10); }

    std::string Url(const std::string& path) { return server.Url(path); }
};

} // namespace vr::testing

// A runtime whose API hosts point at a fake server, with what a facade call hands back to its caller.
#pragma once

#include "net/http/NetConfig.h"
#include "net/http/NetWaitUi.h"
#include "net/records/JsonMapper.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/state/AppBaseInfoManager.h"
#include "support/FakeApiServer.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vr::testing {

using platform::testing::FakeApiServer;

// What reached the caller's two callbacks.
struct Outcome {
    int successes{0};
    int failures{0};
    Json record;
    std::string failure;
};

template <typename T> std::function<void(const T&)> Keep(Outcome& o) {
    return [&o](const T& record) {
        ++o.successes;
        o.record = ToJson(record);
    };
}

inline std::function<void(const std::string&)> KeepFailure(Outcome& o) {
    return [&o](const std::string& message) {
        ++o.failures;
        o.failure = message;
    };
}

// Counts the calls that bring up the network-wait view.
class CountingWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override {
        ++shown;
        showing = true;
        return true;
    }
    void HideWaitView() override { showing = false; }
    bool IsWaitViewShowing() override { return showing; }
    bool OpenRetryPopup(std::function<void()>, std::function<void()>) override { return false; }
    bool IsRetryPopupOpen() override { return false; }

    int shown{0};
    bool showing{false};
};

class ApiFixture : public ::testing::Test {
public:
    static constexpr const char* kDeviceId = "dev-7";

protected:
    ApiFixture() {
        NetConfig::UseServer(server.Url());
        // every facade request must carry the signature the server expects
        server.CheckSignatures(NetConfig::Current().salt, NetConfig::Current().signDigits);
        NetWaitUi::Install(waitUi);
        AppBaseInfoManager::Instance().DeviceId = kDeviceId;
    }

    // Answers every call to the path with code "0" and the body.
    void Answer(const std::string& path, const Json& body) {
        server.OnJson(path, nlohmann::json::parse(Json{{"code", "0"}, {"msg", ""}, {"body", body}}.dump()));
    }
    void Refuse(const std::string& path, const std::string& msg) {
        server.OnJson(path, {{"code", "20001"}, {"msg", msg}});
    }

    // Runs frames until a callback arrived, or, for calls that may end in neither, until the answer was
    // handled (the request layer logs every answer it reads).
    // Call it right after sending: answers are only handled during frames.
    void RunUntilSettled(const Outcome& o) {
        std::size_t handled = world.log().Matching("req resp:").size();
        world.RunUntil([&] {
            return o.successes + o.failures > 0 || world.log().Matching("req resp:").size() > handled;
        });
        world.RunFrames(2);
    }

    std::optional<FakeApiServer::Request> LastRequest() const {
        auto all = server.requests();
        if (all.empty())
            return std::nullopt;
        return all.back();
    }

    void LogIn(const User& user, int accountType = 1) {
        LoginResult login;
        login.accessToken = "access-1";
        login.refreshToken = "refresh-1";
        login.user = user;
        login.accountType = accountType;
        ZAVUserSessionManager::UpdateUserSession(login, false);
    }

    FakeApiServer server;
    engine::testing::World world;
    std::shared_ptr<CountingWaitUi> waitUi{std::make_shared<CountingWaitUi>()};
};

// The facade's own query entries, without those the request layer adds to every query.
inline FakeApiServer::Pairs FacadeQuery(const FakeApiServer::Request& request) {
    FakeApiServer::Pairs out;
    for (const auto& [key, value] : request.query)
        if (key != "ts" && key != "lang" && key != "sign")
            out.emplace_back(key, value);
    return out;
}

// Parameters as a query carries them: texts as they are, numbers in decimal.
inline FakeApiServer::Pairs AsQuery(const Json& parameters) {
    FakeApiServer::Pairs out;
    for (const auto& [key, value] : parameters.items())
        out.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    return out;
}

// Whether every value the expected tree names is in the actual one (lists item by item, same length).
inline bool Covers(const Json& actual, const Json& expected) {
    if (expected.is_object()) {
        if (!actual.is_object())
            return false;
        for (const auto& [key, value] : expected.items())
            if (!actual.contains(key) || !Covers(actual[key], value))
                return false;
        return true;
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Covers(actual[i], expected[i]))
                return false;
        return true;
    }
    return actual == expected;
}

} // namespace vr::testing

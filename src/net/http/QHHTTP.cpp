#include "net/http/QHHTTP.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "net/http/NetWaitUi.h"
#include "net/http/QHHTTPHelper.h"
#include "net/http/QHHTTPInspector.h"
#include "net/http/QHHTTPUtil.h"
#include "net/http/RequestFailurePopPanel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"

#include <fmt/format.h>

#include <ctime>

namespace vr {

namespace {

using qhhttp_detail::Call;
using qhhttp_detail::Envelope;

// Keys whose values never reach a log line: tokens, storage credentials, push addresses, and the personal
// values that login, binding and identity checks put into queries.
constexpr const char* kMaskedKeys[] = {
    "VR_M_TK",       "accessToken",      "refreshToken", "accessKeyId", "accessKeySecret",
    "securityToken", "sessionToken",     "pushUrl",      "token",       "tmpToken",
    "phone",         "bindPhone",        "phone_num",    "account",     "idNumber",
    "realName",      "verificationCode", "smsCode",      "password",    "password_md5"};

// The client-wide set-up, made once per run before the first request.
struct QHHTTPConfig {
    QHHTTPConfig() {
        for (const char* key : kMaskedKeys)
            engine::Log::AddRedactedKey(key);
        engine::Log::Info("QHHTTPConfig");
    }
};

struct WaitViewState {
    std::string url;
};

void EnsureConfig() {
    engine::Engine::Current().Service<QHHTTPConfig>();
}

std::string TransportText(const platform::HttpResult& result) {
    if (!result.hasAnswer())
        return fmt::format("{}: {}", QHHTTPTexts::NetWorkError, platform::HttpErrorName(result.error));
    return fmt::format("{}: HTTP {}", QHHTTPTexts::NetWorkError, result.status);
}

void Fail(const std::shared_ptr<Call>& call, const std::string& message) {
    if (!call->fail)
        return;
    try {
        call->fail(message);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[QHHTTP]: a failure callback threw: ") + e.what());
    }
}

// A success callback that throws has still been answered: the failure callback does not follow.
void Succeed(const std::shared_ptr<Call>& call) {
    try {
        call->succeed();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[QHHTTP]: a success callback threw: ") + e.what());
    }
}

// Offline calls wait in the retry pop-up; every other end of a call reaches its failure callback.
void NetworkError(const std::shared_ptr<Call>& call, const std::string& message) {
    if (call->retry) {
        engine::Log::Info("网络异常：" + call->url);
        if (RequestFailurePopPanel::Open(call->retry))
            return;
    }
    Fail(call, message);
}

void LogExchange(const platform::HttpRequestPtr& request, const std::string& body) {
    Json headers = Json::object();
    for (const auto& entry : request->headers().entries())
        headers[entry.name] = entry.value;
    engine::Log::Info("req uri: " + request->uri());
    engine::Log::Info("req header: " + headers.dump(-1, ' ', false, Json::error_handler_t::replace));
    engine::Log::Info("req resp: " + body);
}

// The parsed answer, logged; an unreadable one has ended the call in its failure callback.
std::optional<Envelope> ReadEnvelope(const std::shared_ptr<Call>& call,
                                     const platform::HttpRequestPtr& request, const std::string& body) {
    Envelope envelope = call->parse(body);
    LogExchange(request, body);
    if (envelope.readable)
        return envelope;
    engine::Log::Warning("[QHHTTP]: unreadable answer: " + envelope.problem);
    Fail(call, envelope.problem);
    return std::nullopt;
}

void RefreshAndResend(const std::shared_ptr<Call>& call, const platform::HttpRequestPtr& request,
                      const std::string& msg) {
    auto login = ZAVUserSessionManager::GetLoginResult();
    if (!login) {
        Fail(call, msg);
        return;
    }
    ZAVUserSessionManager::RefreshCurrentToken(
        login->refreshToken, ZAVUserSessionManager::CurUser().userId,
        [request] {
            if (auto current = ZAVUserSessionManager::GetLoginResult()) {
                request->headers().Remove(QHHTTPHelper::VR_M_TK);
                request->headers().Add(QHHTTPHelper::VR_M_TK, current->accessToken);
            }
            platform::Services::http().Send(request);
        },
        [call](const std::string&) { Fail(call, QHHTTPTexts::RefreshFailed); });
}

// The answer's code decides; only typed calls have a predicate and a token status to record.
void Interpret(const std::shared_ptr<Call>& call, const platform::HttpRequestPtr& request,
               const std::string& body, bool typed) {
    try {
        auto read = ReadEnvelope(call, request, body);
        if (!read)
            return;
        const Envelope& envelope = *read;
        if (typed) {
            if (!envelope.problem.empty())
                engine::Log::Warning("[QHHTTP]: answer read with problems: " + envelope.problem);
            if (call->rejects && call->rejects(request)) {
                Fail(call, QHHTTPTexts::RequestFailure);
                return;
            }
            QHHTTPInspector::sharedInspector().InspectCode(envelope.code);
        }
        if (envelope.code == "0") {
            Succeed(call);
        } else if (envelope.code == "10002") {
            RefreshAndResend(call, request, envelope.msg);
        } else {
            if (envelope.code == "10003" || envelope.code == "20111")
                ZAVUserSessionManager::TokenLogout();
            Fail(call, envelope.msg);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[QHHTTP]: ") + e.what());
        Fail(call, e.what());
    }
}

void HandleTyped(const std::shared_ptr<Call>& call, const platform::HttpRequestPtr& request,
                 const platform::HttpResult& result) {
    auto reach = platform::Services::network().reachability();
    // An answer that did arrive is handled whatever the platform says now; only a missing one is offline.
    if (!result.hasAnswer() && reach == engine::NetworkReachability::NotReachable) {
        engine::Log::Info("[NetWork NotReachable]:" + call->url);
        NetworkError(call, TransportText(result));
        return;
    }
    if (reach == engine::NetworkReachability::ViaLocalAreaNetwork)
        engine::Log::Info("[NetWork ReachableViaLocalAreaNetwork]:");
    if (!result.isSuccessStatus()) {
        if (request->resendCount() < 3) {
            request->IncrementResendCount();
            platform::Services::http().Send(request);
            return;
        }
        NetworkError(call, TransportText(result));
        return;
    }
    Interpret(call, request, result.body, true);
}

void HandleUntyped(const std::shared_ptr<Call>& call, const platform::HttpRequestPtr& request,
                   const platform::HttpResult& result) {
    if (!result.isSuccessStatus()) {
        NetworkError(call, TransportText(result));
        return;
    }
    Interpret(call, request, result.body, false);
}

OnRequestFinished Finished(const std::shared_ptr<Call>& call, bool untyped) {
    return [call, untyped](const platform::HttpRequestPtr& request, const platform::HttpResult& result) {
        if (call->showNetWait)
            QHHTTP::CloseNetWaitView(call->url);
        if (untyped)
            HandleUntyped(call, request, result);
        else
            HandleTyped(call, request, result);
    };
}

std::optional<std::string> CompleteUri(const std::shared_ptr<Call>& call, Json& parameters, bool inQuery) {
    EnsureConfig();
    auto uri = QHHTTPUtil::CreateRequestUri(call->url, &parameters, inQuery);
    if (!uri)
        Fail(call, QHHTTPTexts::InvalidUrl);
    return uri;
}

std::string UtcNowText() {
    std::time_t now = static_cast<std::time_t>(engine::Time::UtcSeconds());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &tm);
    return text;
}

} // namespace

namespace qhhttp_detail {

std::shared_ptr<Call> NewCall(Call::Kind kind, const std::string& url, bool showNetWait,
                              OnRequestFailDelegate fail) {
    auto call = std::make_shared<Call>();
    call->kind = kind;
    call->url = url;
    call->showNetWait = showNetWait;
    call->fail = std::move(fail);
    return call;
}

QHRequestHandle SendQuery(const std::shared_ptr<Call>& call, Json parameters) {
    auto uri = CompleteUri(call, parameters, true);
    if (!uri)
        return nullptr;
    if (call->showNetWait)
        QHHTTP::ShowNetWaitView(call->url);
    engine::Log::Info("GET " + *uri);
    auto request = std::make_shared<QHHTTPRequest>(*uri, QHHTTPMethod::GET, Finished(call, false));
    request->Send();
    return request;
}

QHRequestHandle SendBody(const std::shared_ptr<Call>& call, Json parameters) {
    if (call->showNetWait)
        QHHTTP::ShowNetWaitView(call->url);
    auto uri = CompleteUri(call, parameters, false);
    if (!uri)
        return nullptr;
    auto request = std::make_shared<QHHTTPRequest>(*uri, QHHTTPMethod::POST, Finished(call, false));
    request->AddFormData(parameters.is_null() ? nullptr : &parameters);
    request->Send();
    engine::Log::Info("POST " + *uri);
    return request;
}

QHRequestHandle SendUpload(const std::shared_ptr<Call>& call, const std::string& fieldName, std::string data,
                           OnUploadProgressDelegate uploadProgress, Json parameters) {
    auto uri = CompleteUri(call, parameters, false);
    if (!uri)
        return nullptr;
    auto request = std::make_shared<QHHTTPRequest>(*uri, std::move(uploadProgress), Finished(call, false));
    request->AddImageFileData(std::move(data), UtcNowText(), fieldName);
    request->Send();
    return request;
}

QHRequestHandle SendDownload(const std::shared_ptr<Call>& call, Json parameters,
                             OnDownloadProgressDelegate downloadProgress,
                             OnStreamingDataDelegate streamingData) {
    auto uri = CompleteUri(call, parameters, true);
    if (!uri)
        return nullptr;
    auto request = std::make_shared<QHHTTPRequest>(*uri, std::move(downloadProgress),
                                                   std::move(streamingData), Finished(call, false));
    request->Send();
    return request;
}

} // namespace qhhttp_detail

QHRequestHandle QHHTTP::GETPLUS(const std::string& url, Json parameters,
                                OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate fail,
                                bool showNetWait) {
    using namespace qhhttp_detail;
    auto call = NewCall(Call::Kind::Get, url, showNetWait, fail);
    auto tree = std::make_shared<Json>();
    call->parse = [tree](const std::string& text) {
        ReadReport report;
        *tree = ParseJsonText(text, report);
        if (!report.ok())
            return Envelope{false, report.Summary(), {}, {}};
        if (!tree->is_object() || !tree->contains("code"))
            return Envelope{false, QHHTTPTexts::NoCode, {}, {}};
        const Json& code = (*tree)["code"];
        Envelope envelope{true, {}, code.is_string() ? code.get<std::string>() : code.dump(), {}};
        auto msg = tree->find("msg");
        envelope.msg = msg == tree->end() ? std::string(QHHTTPTexts::NetWorkError)
                       : msg->is_string() ? msg->get<std::string>()
                                          : msg->dump();
        return envelope;
    };
    call->succeed = [tree, success] {
        if (success)
            success(*tree);
    };
    call->retry = [=] { GETPLUS(url, parameters, success, fail, showNetWait); };
    auto uri = CompleteUri(call, parameters, true);
    if (!uri)
        return nullptr;
    if (showNetWait)
        ShowNetWaitView(url);
    auto request = std::make_shared<QHHTTPRequest>(*uri, QHHTTPMethod::GET, Finished(call, true));
    request->Send();
    return request;
}

void QHHTTP::ShowNetWaitView(const std::string& url) {
    auto& ui = NetWaitUi::Current();
    if (!ui.IsWaitViewShowing() && !ui.ShowWaitView())
        return;
    engine::Engine::Current().Service<WaitViewState>().url = url;
}

void QHHTTP::CloseNetWaitView(const std::string& url) {
    auto& state = engine::Engine::Current().Service<WaitViewState>();
    auto& ui = NetWaitUi::Current();
    if (!ui.IsWaitViewShowing()) {
        state.url.clear();
        return;
    }
    if (state.url != url)
        return;
    ui.HideWaitView();
    state.url.clear();
}

std::string QHHTTP::NetWaitUrl() {
    auto& state = engine::Engine::Current().Service<WaitViewState>();
    if (!NetWaitUi::Current().IsWaitViewShowing())
        state.url.clear();
    return state.url;
}

} // namespace vr

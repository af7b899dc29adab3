/*
 * Takes a server call from its parameters to at most one of its two callbacks, with everything
 * about it held in a shared Call. The Send functions build the URI and the request, Dispatch sends
 * it, Finished receives the result, the Handle functions resend or give up, and Interpret acts on
 * the answer's code. Success, failure, cancelling and the death of an owner all finish in
 * Call::End, which drops the callbacks, so each delayed step must ask Over() before it touches the
 * call.
 */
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

#include <algorithm>
#include <ctime>

namespace vr {

namespace {

using qhhttp_detail::Call;
using qhhttp_detail::Envelope;

// Keys whose values never reach a log line: tokens, storage credentials, push addresses, and the personal
// values that login, binding and identity checks put into queries and answers (phones, e-mail addresses).
constexpr const char* kMaskedKeys[] = {
    "VR_M_TK",          "accessToken", "refreshToken", "accessKeyId", "accessKeySecret", "securityToken",
    "sessionToken",     "pushUrl",     "token",        "tmpToken",    "phone",           "bindPhone",
    "phone_num",        "account",     "email",        "address",     "idNumber",        "realName",
    "verificationCode", "smsCode",     "password",     "password_md5"};

// The client-wide set-up, made once per run before the first request.
struct QHHTTPConfig {
    // The work sits in the constructor because the engine creates the object on first request;
    // EnsureConfig can then run before each call without registering the keys again.
    QHHTTPConfig() {
        for (const char* key : kMaskedKeys)
            engine::Log::AddRedactedKey(key);
        engine::Log::Info("QHHTTPConfig");
    }
};

// The URL of the call that last claimed the shared wait view; an answer to another URL leaves the
// view open.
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

// The call's one end: the callback runs as a copy, since it may cancel the call or start another.
void Fail(const std::shared_ptr<Call>& call, const std::string& message) {
    if (call->Over())
        return;
    // Copied because End() clears call->fail. End() runs before the callback, so a callback that
    // leads back here finds the call over and cannot be called twice.
    OnRequestFailDelegate fail = call->fail;
    call->End();
    try {
        Deliver(fail, message);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[QHHTTP]: a failure callback threw: ") + e.what());
    }
}

// A success callback that throws has still been answered: the failure callback does not follow.
void Succeed(const std::shared_ptr<Call>& call) {
    if (call->Over())
        return;
    auto succeed = call->succeed;
    call->End();
    try {
        succeed();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[QHHTTP]: a success callback threw: ") + e.what());
    }
}

// Offline calls wait in the retry pop-up, and end in their failure callback when it goes away unpressed;
// every other end of a call reaches its failure callback at once.
void NetworkError(const std::shared_ptr<Call>& call, const std::string& message) {
    // Set by AllowResend; a call without it skips the pop-up. HTTP error statuses come here as
    // well as offline calls.
    if (call->resend) {
        engine::Log::Info("网络异常：" + call->url);
        auto retry = [call] {
            if (call->Over())
                return;
            // Runs as a copy: a resend with an unusable URL ends the call, which clears
            // call->resend while it would still be executing.
            auto resend = call->resend;
            resend();
        };
        // Both lambdas hold the call strongly, which keeps it alive while the pop-up is open. When
        // the pop-up cannot be opened, the call fails below.
        if (RequestFailurePopPanel::Open(retry, [call, message] { Fail(call, message); }))
            return;
    }
    Fail(call, message);
}

void LogExchange(const platform::HttpRequestPtr& request, const std::string& body) {
    Json headers = Json::object();
    // A header name that occurs twice shows only its last value in the log.
    for (const auto& entry : request->headers().entries())
        headers[entry.name] = entry.value;
    engine::Log::Info("req uri: " + request->uri());
    // The replace handler keeps invalid UTF-8 in a header from making dump throw, which would fail
    // the call over a log line.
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

// The answer meets "10002": one refresh, then the same request again with the new token. A call that meets
// "10002" again after its refresh fails, so a server that answers it for ever cannot keep it going.
void RefreshAndResend(const std::shared_ptr<Call>& call, const platform::HttpRequestPtr& request,
                      const std::string& msg) {
    if (call->refreshes > 0) {
        Fail(call, QHHTTPTexts::RefreshFailed);
        return;
    }
    // Without a login there is no refresh token to use, so the server's own message is reported.
    auto login = ZAVUserSessionManager::GetLoginResult();
    if (!login) {
        Fail(call, msg);
        return;
    }
    // Counted before the refresh starts, so a second "10002" after the resend finds 1 and fails
    // above.
    ++call->refreshes;
    ZAVUserSessionManager::RefreshCurrentToken(
        login->refreshToken, ZAVUserSessionManager::CurUser().userId,
        [call, request] {
            // The refresh takes time, and the call may have been cancelled or lost its owner
            // meanwhile.
            if (call->Over())
                return;
            if (auto current = ZAVUserSessionManager::GetLoginResult()) {
                // The same request object is sent again, so the old token is taken out before the
                // new one is added. If the login is gone by now, the request leaves unchanged.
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
    // Parsing and the caller's predicate can throw; the exception then becomes the call's failure
    // instead of escaping into the transport.
    try {
        auto read = ReadEnvelope(call, request, body);
        if (!read)
            return;
        const Envelope& envelope = *read;
        if (typed) {
            if (!envelope.problem.empty())
                engine::Log::Warning("[QHHTTP]: answer read with problems: " + envelope.problem);
            // a copy: the caller's predicate may cancel the call
            if (auto rejects = call->rejects; rejects && rejects(request)) {
                Fail(call, QHHTTPTexts::RequestFailure);
                return;
            }
            if (call->Over())
                return;
            QHHTTPInspector::sharedInspector().InspectCode(envelope.code);
        }
        if (envelope.code == "0") {
            Succeed(call);
        } else if (envelope.code == "10002") {
            RefreshAndResend(call, request, envelope.msg);
        } else {
            // The session is logged out before the failure callback runs, and the callback still
            // gets the server's message.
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
    if (call->Over())
        return;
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
        // Allows three resends, so four sends in all. The count belongs to the request: a token
        // refresh keeps it, while a retry from the pop-up builds a new request and starts at 0.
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
    if (call->Over())
        return;
    // There is no automatic resend here: the first unsuccessful status goes straight to
    // NetworkError.
    if (!result.isSuccessStatus()) {
        NetworkError(call, TransportText(result));
        return;
    }
    Interpret(call, request, result.body, false);
}

OnRequestFinished Finished(const std::shared_ptr<Call>& call, bool untyped) {
    return [call, untyped](const platform::HttpRequestPtr& request, const platform::HttpResult& result) {
        if (call->Over())
            return;
        // Closed before the result is handled, so that this call's wait view is not left open
        // under the retry pop-up or the caller's callback.
        if (call->showNetWait)
            QHHTTP::CloseNetWaitView(call->url);
        if (untyped)
            HandleUntyped(call, request, result);
        else
            HandleTyped(call, request, result);
    };
}

// Sends a built request for the call; the handle the caller gets ends the whole call when cancelled.
QHRequestHandle Dispatch(const std::shared_ptr<Call>& call, std::shared_ptr<QHHTTPRequest> request) {
    // Weak, so a handle the caller keeps does not hold the call through this hook; cancelling
    // after the call is gone does nothing.
    std::weak_ptr<Call> weak = call;
    request->onCancel = [weak] {
        if (auto c = weak.lock())
            c->Cancel();
    };
    // Set before sending, so that a cancel from then on finds the request to abort.
    call->current = request->originRequest;
    request->Send();
    return request;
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
    // The text has 19 characters and a terminator, which fits.
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &tm);
    return text;
}

} // namespace

namespace qhhttp_detail {

// More than a query: the first check after any one owner has expired ends the call, and then
// neither callback runs. One missing owner is enough, even if others live.
bool Call::Over() {
    if (!m_ended && std::any_of(owners.begin(), owners.end(), [](const auto& o) { return o.expired(); }))
        End();
    return m_ended;
}

void Call::Cancel() {
    if (Over())
        return;
    // the wait view waits for this call's answer, which will not come
    if (showNetWait)
        QHHTTP::CloseNetWaitView(url);
    // The call refers to its request weakly, so there may be nothing left to abort.
    if (auto request = current.lock())
        platform::Services::http().Abort(request);
    End();
}

// Lets go of the caller's callbacks and everything they hold; a callback running now runs as a copy.
void Call::End() {
    m_ended = true;
    parse = nullptr;
    rejects = nullptr;
    succeed = nullptr;
    fail = nullptr;
    resend = nullptr;
}

std::shared_ptr<Call> NewCall(Call::Kind kind, const std::string& url, bool showNetWait,
                              OnRequestFailDelegate fail) {
    auto call = std::make_shared<Call>();
    call->kind = kind;
    call->url = url;
    call->showNetWait = showNetWait;
    // Must come before the move, which leaves fail without the owner it names.
    call->OwnedBy(fail);
    call->fail = std::move(fail);
    return call;
}

void AllowResend(const std::shared_ptr<Call>& call, Json parameters, bool untyped) {
    // The function is stored in the call itself, so a strong pointer would form a cycle and the
    // call would never be freed. The parameters are kept by value, so every retry starts from the
    // same ones even if building the URI changes its copy.
    std::weak_ptr<Call> weak = call;
    call->resend = [weak, parameters, untyped] {
        auto c = weak.lock();
        if (!c)
            return;
        // untyped matters only for queries; SendBody handles its answers as typed.
        if (c->kind == Call::Kind::Get)
            SendQuery(c, parameters, untyped);
        else
            SendBody(c, parameters);
    };
}

QHRequestHandle SendQuery(const std::shared_ptr<Call>& call, Json parameters, bool untyped) {
    // A retry from the pop-up comes through here again and gets a token refresh of its own.
    call->refreshes = 0;
    auto uri = CompleteUri(call, parameters, true);
    if (!uri)
        return nullptr;
    if (call->showNetWait)
        QHHTTP::ShowNetWaitView(call->url);
    if (!untyped)
        engine::Log::Info("GET " + *uri);
    return Dispatch(call, std::make_shared<QHHTTPRequest>(*uri, QHHTTPMethod::GET, Finished(call, untyped)));
}

QHRequestHandle SendBody(const std::shared_ptr<Call>& call, Json parameters) {
    call->refreshes = 0;
    if (call->showNetWait)
        QHHTTP::ShowNetWaitView(call->url);
    auto uri = CompleteUri(call, parameters, false);
    if (!uri)
        return nullptr;
    auto request = std::make_shared<QHHTTPRequest>(*uri, QHHTTPMethod::POST, Finished(call, false));
    // Filled after CompleteUri, which received the same object by reference, so anything added to
    // it there also reaches the form.
    request->AddFormData(parameters.is_null() ? nullptr : &parameters);
    auto handle = Dispatch(call, std::move(request));
    engine::Log::Info("POST " + *uri);
    return handle;
}

QHRequestHandle SendUpload(const std::shared_ptr<Call>& call, const std::string& fieldName, std::string data,
                           OnUploadProgressDelegate uploadProgress, Json parameters) {
    auto uri = CompleteUri(call, parameters, false);
    if (!uri)
        return nullptr;
    auto request = std::make_shared<QHHTTPRequest>(*uri, std::move(uploadProgress), Finished(call, false));
    // The file's bytes are moved along, so a large upload is not copied here.
    request->AddImageFileData(std::move(data), UtcNowText(), fieldName);
    return Dispatch(call, std::move(request));
}

QHRequestHandle SendDownload(const std::shared_ptr<Call>& call, Json parameters,
                             OnDownloadProgressDelegate downloadProgress,
                             OnStreamingDataDelegate streamingData) {
    auto uri = CompleteUri(call, parameters, true);
    if (!uri)
        return nullptr;
    // The progress and data delegates go to the request, not into the call, so End() does not
    // release them.
    return Dispatch(call, std::make_shared<QHHTTPRequest>(*uri, std::move(downloadProgress),
                                                          std::move(streamingData), Finished(call, false)));
}

} // namespace qhhttp_detail

QHRequestHandle QHHTTP::GETPLUS(const std::string& url, Json parameters,
                                OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate fail,
                                bool showNetWait) {
    using namespace qhhttp_detail;
    auto call = NewCall(Call::Kind::Get, url, showNetWait, std::move(fail));
    call->OwnedBy(success);
    // Shared by the two lambdas below: parse fills it and succeed delivers it, so parse has to run
    // first, as Interpret sees to.
    auto tree = std::make_shared<Json>();
    call->parse = [tree](const std::string& text) {
        ReadReport report;
        *tree = ParseJsonText(text, report);
        if (!report.ok())
            return Envelope{false, report.Summary(), {}, {}};
        if (!tree->is_object() || !tree->contains("code"))
            return Envelope{false, QHHTTPTexts::NoCode, {}, {}};
        const Json& code = (*tree)["code"];
        // Accepts the code as text or number: both "0" and 0 become the text 0 that Interpret
        // compares with.
        Envelope envelope{true, {}, code.is_string() ? code.get<std::string>() : code.dump(), {}};
        auto msg = tree->find("msg");
        envelope.msg = msg == tree->end() ? std::string(QHHTTPTexts::NetWorkError)
                       : msg->is_string() ? msg->get<std::string>()
                                          : msg->dump();
        return envelope;
    };
    call->succeed = [tree, success] { Deliver(success, *tree); };
    // Copies the parameters, so it must stay ahead of the move in the next line.
    AllowResend(call, parameters, true);
    return SendQuery(call, std::move(parameters), true);
}

void QHHTTP::ShowNetWaitView(const std::string& url) {
    auto& ui = NetWaitUi::Current();
    // A view already on screen is not loaded again but changes hands: if A shows it and B follows,
    // A's answer leaves it open and B's closes it.
    if (!ui.IsWaitViewShowing() && !ui.ShowWaitView())
        return;
    engine::Engine::Current().Service<WaitViewState>().url = url;
}

void QHHTTP::CloseNetWaitView(const std::string& url) {
    auto& state = engine::Engine::Current().Service<WaitViewState>();
    auto& ui = NetWaitUi::Current();
    // The view can hide itself by its timer, which leaves a stale URL behind; it is cleared
    // whoever asks.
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
    // Asking also tidies up: once the view is gone, the remembered URL is dropped and the result
    // is empty.
    if (!NetWaitUi::Current().IsWaitViewShowing())
        state.url.clear();
    return state.url;
}

} // namespace vr

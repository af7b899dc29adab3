// The one facade through which every server call is sent: signs, sends, resends and interprets the answer.
#pragma once

#include "net/http/QHHTTPRequest.h"
#include "net/http/RequestCallbacks.h"
#include "net/records/JsonMapper.h"
#include "net/records/QHHTTPResult.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vr {

template <typename T>
using OnRequestShouldNotDeal = std::function<bool(const platform::HttpRequestPtr&, const QHHTTPResult<T>&)>;
using QHRequestHandle = std::shared_ptr<QHHTTPRequest>;

struct QHHTTPTexts {
    static constexpr const char* InvalidUrl = "无效的url 地址";
    static constexpr const char* RequestFailure = "request failure";
    static constexpr const char* NetWorkError = "NetWork Error";
    static constexpr const char* RefreshFailed = "token refresh failed";
    static constexpr const char* NoCode = "the answer carries no code";
};

namespace qhhttp_detail {

// What the shared answer handling needs of a typed answer; the record itself stays with the typed half.
struct Envelope {
    bool readable{true};
    std::string problem;
    std::string code;
    std::string msg;
};

// One call as its caller sees it, from the first send to its one end: resends, a token refresh and the
// retry pop-up all belong to it. It ends answered, failed, cancelled, or dropped once its callbacks' owner is
// gone; from then on nothing of it runs and it holds none of the caller's callbacks.
struct Call {
    enum class Kind { Get, Post, Upload, Download };
    Kind kind{Kind::Get};
    std::string url;
    bool showNetWait{false};
    std::function<Envelope(const std::string& text)> parse;
    // The predicate over the answer parsed last; empty when none was given.
    std::function<bool(const platform::HttpRequestPtr&)> rejects;
    std::function<void()> succeed;
    OnRequestFailDelegate fail;
    // Sends the call again from the start (new time stamp, signature and headers); empty for uploads and
    // downloads.
    std::function<void()> resend;
    // Life tokens of the owners of the caller's callbacks.
    std::vector<std::weak_ptr<void>> owners;
    // Token refreshes since the call was last sent from the start: one is enough.
    int refreshes{0};
    // The platform request sent last.
    std::weak_ptr<platform::HttpRequest> current;

    // Whether the call has ended, or has to now because an owner of its callbacks is gone.
    bool Over();
    // The caller gives up on the call: it ends wherever it waits.
    void Cancel();
    void End();
    template <typename D> void OwnedBy(const D& callback) {
        if (const auto* owner = callback.Owner())
            owners.push_back(*owner);
    }

private:
    bool m_ended{false};
};

template <typename T> Envelope ParseAnswer(const std::string& text, QHHTTPResult<T>& out) {
    ReadReport report;
    Json j = ParseJsonText(text, report);
    if (!report.ok())
        return {false, report.Summary(), {}, {}};
    if (!j.is_object())
        return {false, "the answer is not a JSON object", {}, {}};
    out = QHHTTPResult<T>{};
    if (auto it = j.find("code"); it != j.end() && !it->is_null())
        JsonValue<std::string>::Read(out.code, *it, report);
    if (auto it = j.find("msg"); it != j.end() && !it->is_null())
        JsonValue<std::string>::Read(out.msg, *it, report);
    Envelope envelope{true, {}, out.code, out.msg};
    if constexpr (!std::is_same_v<T, QHEmptyBody>) {
        // Only a successful answer has to carry a body of the expected shape.
        auto it = j.find("body");
        ReadReport bodyReport;
        bool bodyRead = it == j.end() || it->is_null() || JsonValue<T>::Read(out.body, *it, bodyReport);
        if (out.code == "0" && !bodyRead)
            return {false, bodyReport.Summary(), out.code, out.msg};
        if (!bodyReport.ok())
            envelope.problem = bodyReport.Summary();
    }
    return envelope;
}

std::shared_ptr<Call> NewCall(Call::Kind kind, const std::string& url, bool showNetWait,
                              OnRequestFailDelegate fail);
QHRequestHandle SendQuery(const std::shared_ptr<Call>& call, Json parameters, bool untyped = false);
QHRequestHandle SendBody(const std::shared_ptr<Call>& call, Json parameters);
QHRequestHandle SendUpload(const std::shared_ptr<Call>& call, const std::string& fieldName, std::string data,
                           OnUploadProgressDelegate uploadProgress, Json parameters);
QHRequestHandle SendDownload(const std::shared_ptr<Call>& call, Json parameters,
                             OnDownloadProgressDelegate downloadProgress,
                             OnStreamingDataDelegate streamingData);
// GET, POST and GETPLUS calls can be sent again from the start, from the retry pop-up.
void AllowResend(const std::shared_ptr<Call>& call, Json parameters, bool untyped = false);

template <typename T>
std::shared_ptr<Call> TypedCall(Call::Kind kind, const std::string& url, bool showNetWait,
                                OnRequestShouldNotDeal<T> predicate, OnRequestSuccessDelegate<T> success,
                                OnRequestFailDelegate fail) {
    auto call = NewCall(kind, url, showNetWait, std::move(fail));
    call->OwnedBy(success);
    auto answer = std::make_shared<QHHTTPResult<T>>();
    call->parse = [answer](const std::string& text) { return ParseAnswer<T>(text, *answer); };
    if (predicate)
        call->rejects = [answer, predicate](const platform::HttpRequestPtr& request) {
            return predicate(request, *answer);
        };
    call->succeed = [answer, success] { Deliver(success, answer->body); };
    return call;
}

} // namespace qhhttp_detail

class QHHTTP final {
public:
    // Parameters: a JSON object in the order the server expects them, or null for none.
    template <typename T>
    static QHRequestHandle GET(const std::string& url, Json parameters, OnRequestShouldNotDeal<T> predicate,
                               OnRequestSuccessDelegate<T> success, OnRequestFailDelegate fail,
                               bool showNetWait = false) {
        return Typed<T>(qhhttp_detail::Call::Kind::Get, url, std::move(parameters), std::move(predicate),
                        std::move(success), std::move(fail), showNetWait);
    }
    template <typename T>
    static QHRequestHandle GET(const std::string& url, Json parameters, OnRequestSuccessDelegate<T> success,
                               OnRequestFailDelegate fail, bool showNetWait = false) {
        return GET<T>(url, std::move(parameters), {}, std::move(success), std::move(fail), showNetWait);
    }

    template <typename T>
    static QHRequestHandle POST(const std::string& url, Json parameters, OnRequestShouldNotDeal<T> predicate,
                                OnRequestSuccessDelegate<T> success, OnRequestFailDelegate fail,
                                bool showNetWait = false) {
        return Typed<T>(qhhttp_detail::Call::Kind::Post, url, std::move(parameters), std::move(predicate),
                        std::move(success), std::move(fail), showNetWait);
    }
    template <typename T>
    static QHRequestHandle POST(const std::string& url, Json parameters, OnRequestSuccessDelegate<T> success,
                                OnRequestFailDelegate fail, bool showNetWait = false) {
        return POST<T>(url, std::move(parameters), {}, std::move(success), std::move(fail), showNetWait);
    }

    // A POST whose network failures always reach its failure callback, never the retry pop-up: for calls
    // others wait on (the token refresh), which must end one way or the other.
    template <typename T>
    static QHRequestHandle POSTDirect(const std::string& url, Json parameters,
                                      OnRequestShouldNotDeal<T> predicate,
                                      OnRequestSuccessDelegate<T> success, OnRequestFailDelegate fail) {
        return Typed<T>(qhhttp_detail::Call::Kind::Post, url, std::move(parameters), std::move(predicate),
                        std::move(success), std::move(fail), false, false);
    }

    // Answers read as a generic tree.
    static QHRequestHandle GETPLUS(const std::string& url, Json parameters,
                                   OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate fail,
                                   bool showNetWait = false);

    // One multipart image part; the parameters only lose "curUserId". No wait view, no retry pop-up.
    template <typename T>
    static QHRequestHandle Upload(const std::string& url, const std::string& fieldName, std::string data,
                                  OnUploadProgressDelegate uploadProgress, Json parameters,
                                  OnRequestSuccessDelegate<T> success, OnRequestFailDelegate fail) {
        using namespace qhhttp_detail;
        auto call = TypedCall<T>(Call::Kind::Upload, url, false, {}, success, fail);
        return SendUpload(call, fieldName, std::move(data), std::move(uploadProgress), std::move(parameters));
    }

    template <typename T>
    static QHRequestHandle Download(const std::string& url, Json parameters,
                                    OnDownloadProgressDelegate downloadProgress,
                                    OnStreamingDataDelegate streamingData,
                                    OnRequestSuccessDelegate<T> success, OnRequestFailDelegate fail) {
        using namespace qhhttp_detail;
        auto call = TypedCall<T>(Call::Kind::Download, url, false, {}, success, fail);
        return SendDownload(call, std::move(parameters), std::move(downloadProgress),
                            std::move(streamingData));
    }

    static void ShowNetWaitView(const std::string& url);
    static void CloseNetWaitView(const std::string& url);
    // The URL of the call the wait view shows for; empty while it is hidden.
    static std::string NetWaitUrl();

private:
    // GET and POST; the retry pop-up may send the same call again from the start.
    template <typename T>
    static QHRequestHandle Typed(qhhttp_detail::Call::Kind kind, const std::string& url, Json parameters,
                                 OnRequestShouldNotDeal<T> predicate, OnRequestSuccessDelegate<T> success,
                                 OnRequestFailDelegate fail, bool showNetWait, bool retries = true) {
        using namespace qhhttp_detail;
        auto call =
            TypedCall<T>(kind, url, showNetWait, std::move(predicate), std::move(success), std::move(fail));
        if (retries)
            AllowResend(call, parameters);
        return kind == Call::Kind::Get ? SendQuery(call, std::move(parameters))
                                       : SendBody(call, std::move(parameters));
    }
};

} // namespace vr

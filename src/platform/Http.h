// The HTTP client: one request object that can be sent, aborted and sent again unchanged, and a client
// that runs transfers off the main thread and delivers every callback on it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post, Put, Delete, Head, Patch };

// Ordered header list: names keep the order they were added in; names compare case-insensitively.
class HttpHeaders final {
public:
    struct Entry {
        std::string name;
        std::string value;
    };

    void Add(std::string name, std::string value);
    // Removes every header of that name; the rest keep their order.
    void Remove(std::string_view name);
    bool Has(std::string_view name) const;
    std::optional<std::string> Get(std::string_view name) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

struct MultipartPart {
    std::string fieldName;
    std::string fileName; // empty: a plain form field (a file part then goes by the file's own name)
    std::string contentType;
    std::string data;
    // When set, the part's bytes are read from this file a piece at a time while the request goes out, so
    // a file larger than memory can be sent; data is unused. An unreadable file ends the send with
    // HttpError::File.
    std::string filePath{};
};

enum class HttpError {
    None,
    InvalidUrl,
    Connect, // host unknown, refused or unreachable
    Timeout,
    Tls,
    Transport, // the connection broke, e.g. the server closed it mid-body
    Aborted,
    File,     // a file of the request (an upload part, the download file) could not be read or written
    TooLarge, // the body held in memory grew past the request's maxBodyBytes
};

std::string_view HttpErrorName(HttpError error);

// What a finished transfer hands back: an answer (status, headers, body) or a transport error.
struct HttpResult {
    HttpError error{HttpError::None};
    std::string errorText;
    int status{0};
    HttpHeaders headers;
    // Empty when the request streamed its fragments to onStreamingData or wrote them to its downloadPath.
    std::string body;

    bool hasAnswer() const { return error == HttpError::None; }
    bool isSuccessStatus() const {
        return hasAnswer() && ((status >= 200 && status <= 299) || status == 304);
    }
};

// Whether the bytes are well-formed UTF-8 (answers and frames are outside input).
bool IsUtf8(std::string_view bytes);

class HttpRequest;
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// One request. Built and changed on the main thread only; the client takes a snapshot when sending, so a
// later change never races a transfer and a re-send goes out exactly as the request then stands. The
// client lets go of the request, and so of its callbacks' captures, on the main thread only.
class HttpRequest final {
public:
    static HttpRequestPtr Create(std::string uri, HttpMethod method = HttpMethod::Get);

    const std::string& uri() const { return m_uri; }
    HttpMethod method() const { return m_method; }
    void SetMethod(HttpMethod method) { m_method = method; }

    HttpHeaders& headers() { return m_headers; }
    const HttpHeaders& headers() const { return m_headers; }

    // Bodies: one of them at a time; setting one replaces the others.
    // A JSON body is the UTF-8 text of the value; "Content-Type: application/json" replaces any earlier one.
    void SetJsonBody(const nlohmann::ordered_json& value);
    // A send shares the bytes with the request rather than copying them.
    void SetRawBody(std::string bytes);
    // The stream is read from the start at every send, on the client's thread while the transfer runs (it
    // must be seekable to be re-sent; leave it alone meanwhile).
    void SetStreamBody(std::shared_ptr<std::istream> stream);
    void AddMultipartPart(MultipartPart part);
    void ClearBody();

    // Null when the body is not raw bytes.
    const std::string* rawBody() const { return m_rawBody.get(); }
    const std::shared_ptr<std::istream>& streamBody() const { return m_streamBody; }
    const std::vector<MultipartPart>& multipart() const;

    // Seconds; 0 leaves the client's defaults in force.
    double connectTimeout{0};
    double timeout{0};
    // Empty: the client's proxy (none unless configured). Never taken from the environment.
    std::string proxy;

    // Streamed answers (onStreamingData set): at most about this many received bytes wait for the main
    // thread; past it the transfer pauses until they have been handed over, so a slow frame never piles up
    // the body in memory.
    size_t streamBacklogLimit{4 << 20};
    // The most body bytes held in memory (an answer neither streamed nor written to a file); a longer
    // answer, announced or received, ends with HttpError::TooLarge, so no server can fill the memory.
    static constexpr size_t kDefaultMaxBodyBytes = size_t{16} << 20;
    size_t maxBodyBytes{kDefaultMaxBodyBytes};
    // When set, the body of a 2xx answer is written to this file on the client's thread, neither kept in
    // memory nor passed to onStreamingData (other answers keep their body in the result). The file is
    // created or truncated when the answer starts; with downloadAppend the body is added to its end (to
    // resume a ranged fetch). What arrived before a failure stays in the file.
    std::string downloadPath;
    bool downloadAppend{false};

    std::function<void(const HttpRequestPtr&, const HttpResult&)> onFinished;
    std::function<void(int64_t uploaded, int64_t total)> onUploadProgress;
    std::function<void(int64_t downloaded, int64_t total)> onDownloadProgress;
    // The body as it arrives, in order, in pieces of any size; the bytes are only valid during the call.
    std::function<void(const uint8_t* bytes, size_t length)> onStreamingData;
    // Streamed answers: the status and headers, once per answer, before its first body bytes.
    std::function<void(int status, const HttpHeaders& headers)> onAnswerHead;

    // Kept by the request's owner across re-sends; the client never changes it.
    int32_t resendCount() const { return m_resendCount; }
    void IncrementResendCount() { ++m_resendCount; }

    bool inFlight() const { return m_transfer != 0; }
    // The last finished transfer's result, if any.
    const std::optional<HttpResult>& lastResult() const { return m_lastResult; }

private:
    friend class CurlHttpClient;
    HttpRequest(std::string uri, HttpMethod method) : m_uri(std::move(uri)), m_method(method) {}

    std::string m_uri;
    HttpMethod m_method;
    HttpHeaders m_headers;
    // Shared with the transfers that send them; a change after a send copies first.
    std::shared_ptr<const std::string> m_rawBody;
    std::shared_ptr<std::istream> m_streamBody;
    std::shared_ptr<std::vector<MultipartPart>> m_multipart;
    int32_t m_resendCount{0};
    uint64_t m_transfer{0};
    std::optional<HttpResult> m_lastResult;
};

struct HttpClientConfig {
    double connectTimeout{10};
    double timeout{10};
    // "http://host:port" or with credentials "http://user:password@host:port"; empty: no proxy.
    std::string proxy;
    // Extra trust anchors (PEM file), e.g. for a private test server; the system store stays in use.
    std::string caFile;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the transfer; false (and nothing else happens) while the request is in flight already.
    // Whatever happens to an accepted send, onFinished runs exactly once for it, on the main thread.
    virtual bool Send(const HttpRequestPtr& request) = 0;
    // Ends a transfer in flight with an Aborted completion; a finished or unknown request is left alone.
    virtual void Abort(const HttpRequestPtr& request) = 0;
    virtual const HttpClientConfig& config() const = 0;
    virtual void SetProxy(std::string proxy) = 0;
};

} // namespace platform

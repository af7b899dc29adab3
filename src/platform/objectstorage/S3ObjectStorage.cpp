// The S3 client on libcurl's easy interface: each operation runs on the caller's (worker) thread and one
// connection is kept for the next request.
#include "platform/ObjectStorage.h"

#include "platform/Crypto.h"
#include "platform/objectstorage/S3Signer.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

// Service errors print the fields taken from the store's answer, while transport, file and invalid
// errors print only text. Code that fills in an error must therefore set the fields its kind
// prints.
std::string StorageError::Describe() const {
    switch (kind) {
    case Kind::None:
        return "ok";
    case Kind::Service:
        return "status " + std::to_string(status) + " " + code + ": " + message + " (request " + requestId +
               ", host " + hostId + ")";
    case Kind::Transport:
        return "transport: " + text;
    case Kind::File:
        return "file: " + text;
    case Kind::Cancelled:
        return "cancelled";
    case Kind::Invalid:
        return "invalid: " + text;
    }
    return text;
}

namespace s3_client {

using namespace platform::crypto;

namespace fs = std::filesystem;
using Query = std::vector<std::pair<std::string, std::string>>;

constexpr size_t kMaxAnswerBytes = 1 << 20; // XML answers; object bodies go to files

// A plain text search for the first element with this exact tag and no attributes; entities are
// not decoded. For tag Code, the value starts 4 + 2 = 6 characters after the opening bracket. A
// missing or unclosed element gives an empty string, which callers treat as absent.
std::string XmlValue(const std::string& xml, const std::string& tag) {
    auto open = xml.find("<" + tag + ">");
    if (open == std::string::npos)
        return {};
    open += tag.size() + 2;
    auto close = xml.find("</" + tag + ">", open);
    return close == std::string::npos ? std::string{} : xml.substr(open, close - open);
}

// ETag headers arrive in double quotes. They are kept bare here so that they compare with a plain
// MD5 hex string, and the quotes are put back where an ETag is sent. A string without both quotes
// passes unchanged.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

struct Address {
    std::string scheme{"https"};
    std::string host; // with port
    bool pathStyle{false};
};

Address ParseEndpoint(const std::string& endpoint) {
    Address a;
    std::string rest = endpoint;
    if (auto p = rest.find("://"); p != std::string::npos) {
        a.scheme = rest.substr(0, p);
        rest = rest.substr(p + 3);
    }
    if (auto slash = rest.find('/'); slash != std::string::npos)
        rest = rest.substr(0, slash);
    a.host = rest;
    // The port is cut off only to classify the host. A bracketed IPv6 address is left whole, since
    // its last colon may belong to the address.
    std::string name = rest.substr(
        0, rest.rfind(':') == std::string::npos || rest.front() == '[' ? rest.size() : rest.rfind(':'));
    bool ip = !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
    // A bucket cannot be put in front of an IP address or localhost as a subdomain, so for these
    // hosts it goes into the path instead. HostFor and PathFor both follow this flag.
    a.pathStyle = ip || name == "localhost" || name.front() == '[';
    return a;
}

// The region goes into the signature. A configured one wins, then one read from the host name,
// then us-east-1 as the fallback.
std::string RegionOf(const StorageCredentials& c) {
    if (!c.region.empty())
        return c.region;
    std::string host = ParseEndpoint(c.endpoint).host;
    if (host.rfind("oss-", 0) == 0)
        return host.substr(0, host.find('.'));
    if (host.rfind("s3.", 0) == 0 && host.find(".amazonaws.com") != std::string::npos) {
        // Takes the label after the "s3." prefix, such as eu-west-1. On the host without a region
        // that label is amazonaws itself, which is rejected so that the default applies.
        std::string r = host.substr(3, host.find('.', 3) - 3);
        if (r != "amazonaws")
            return r;
    }
    return "us-east-1";
}

// The body a request sends: nothing, bytes in memory, or a stream read as curl asks.
struct Body {
    // Both pointers are borrowed and must outlive the transfer. When bytes is set it is used and
    // stream is ignored; with neither, the body is empty.
    const std::string* bytes{nullptr};
    std::istream* stream{nullptr};
    int64_t size{-1}; // -1: unknown (chunked)
    // How much of bytes curl has already taken. Nothing rewinds it, so each attempt of a retried
    // request builds a new Body; reusing one would send an empty or cut body.
    size_t offset{0};
};

// The curl result and the HTTP status are separate: a 404 that arrives in full leaves curl at
// CURLE_OK, so FromAnswer has to look at both.
struct Answer {
    CURLcode curl{CURLE_OK};
    std::string curlText;
    long status{0};
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    bool bodyTooLarge{false};
};

// The shared state behind the four curl callbacks, which all get a pointer to it as user data. It
// owns nothing and lives on the stack of Perform for the length of one request.
struct Transfer {
    Body* body{nullptr};
    Answer* answer{nullptr};
    std::FILE* sink{nullptr}; // 2xx bodies go here when set
    const StorageTransfer* caller{nullptr};
    // Added to the bytes of the current request, so that a part upload reports progress over the
    // whole file. With 10 MiB already stored and 1 MiB of this part sent, the caller sees 11 MiB.
    int64_t progressBase{0};
    int64_t progressTotal{-1};
};

size_t ReadBody(char* out, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t want = size * n;
    Body& b = *t->body;
    // Copies at most what curl's buffer holds and moves offset on. Once everything is sent, k is
    // 0, which tells curl that the body has ended.
    if (b.bytes) {
        size_t left = b.bytes->size() - b.offset;
        size_t k = std::min(left, want);
        std::memcpy(out, b.bytes->data() + b.offset, k);
        b.offset += k;
        return k;
    }
    if (b.stream) {
        b.stream->read(out, static_cast<std::streamsize>(want));
        if (b.stream->bad())
            return CURL_READFUNC_ABORT;
        return static_cast<size_t>(b.stream->gcount());
    }
    return 0;
}

size_t WriteBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // ReadHeader has set the status before the first body byte arrives, so an error document is
    // kept in memory for FromAnswer to parse and does not end up in the downloaded file.
    if (t->sink && t->answer->status >= 200 && t->answer->status < 300)
        return std::fwrite(data, 1, len, t->sink);
    if (t->answer->body.size() + len > kMaxAnswerBytes) {
        // Returning fewer bytes than given makes curl stop with CURLE_WRITE_ERROR. The flag lets
        // FromAnswer tell this from a failed write to the sink.
        t->answer->bodyTooLarge = true;
        return 0;
    }
    t->answer->body.append(data, len);
    return len;
}

size_t ReadHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * n);
    // A status line opens a new header block. One request can bring several, for example an
    // interim 1xx answer before the final one, so the earlier headers are dropped and only the
    // last block is left.
    if (line.rfind("HTTP/", 0) == 0) {
        t->answer->headers.clear();
        auto sp = line.find(' ');
        t->answer->status = sp == std::string::npos ? 0 : std::atol(line.c_str() + sp + 1);
        return size * n;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Trims blanks and the trailing line break, so "ETag: abc" followed by CR LF is stored
        // under etag as abc. A name that repeats keeps its last value.
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        t->answer->headers[name] = value;
    }
    return size * n;
}

int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    const StorageTransfer* c = t->caller;
    // A nonzero return makes curl give up with CURLE_ABORTED_BY_CALLBACK, which FromAnswer turns
    // into Cancelled. curl also calls this while no data flows, so cancelling does not depend on
    // bytes arriving.
    if (c && c->cancel && c->cancel->load())
        return 1;
    if (c && c->onProgress) {
        // Requests without a body count received bytes, the others sent bytes. A fixed
        // progressTotal takes precedence over curl's own total, which covers just the current
        // request.
        bool upload = t->body && (t->body->bytes || t->body->stream);
        int64_t now = upload ? ulnow : dlnow;
        int64_t total = t->progressTotal >= 0 ? t->progressTotal : (upload ? ultotal : dltotal);
        // Without this check, the calls curl makes before any byte has moved would report progress
        // to the caller.
        if (now > 0)
            c->onProgress(t->progressBase + now, total);
    }
    return 0;
}

// Turns one finished request into an error, or Kind::None on a 2xx status. The curl result is
// judged before the status because a transfer can break off after a 200 has already arrived.
StorageError FromAnswer(const Answer& a) {
    StorageError e;
    if (a.curl == CURLE_ABORTED_BY_CALLBACK) {
        e.kind = StorageError::Kind::Cancelled;
        return e;
    }
    if (a.curl == CURLE_WRITE_ERROR && !a.bodyTooLarge) {
        e.kind = StorageError::Kind::File;
        e.text = "cannot write the downloaded bytes";
        return e;
    }
    // An answer that outgrew the memory limit also lands here, since it was let past the check
    // above, and is reported as a transport error.
    if (a.curl != CURLE_OK) {
        e.kind = StorageError::Kind::Transport;
        e.text = a.curlText;
        return e;
    }
    if (a.status >= 200 && a.status < 300)
        return e;
    e.kind = StorageError::Kind::Service;
    e.status = static_cast<int>(a.status);
    e.code = XmlValue(a.body, "Code");
    e.message = XmlValue(a.body, "Message");
    e.requestId = XmlValue(a.body, "RequestId");
    e.hostId = XmlValue(a.body, "HostId");
    // The headers fill in when the body has no such elements, as with HEAD, whose answers carry no
    // body.
    if (e.requestId.empty() && a.headers.count("x-amz-request-id"))
        e.requestId = a.headers.at("x-amz-request-id");
    if (e.hostId.empty() && a.headers.count("x-amz-id-2"))
        e.hostId = a.headers.at("x-amz-id-2");
    // Keeps code from being empty for a service error: a HEAD on a missing object gives HTTP404.
    if (e.code.empty())
        e.code = "HTTP" + std::to_string(a.status);
    return e;
}

// Only failures that may pass by themselves are worth another try: a broken transfer, a 5xx
// status, or RequestTimeout, which S3 sends with a 4xx status. A 403 or 404, a local file error
// and a cancel end at once.
bool Retryable(const StorageError& e) {
    return e.kind == StorageError::Kind::Transport ||
           (e.kind == StorageError::Kind::Service && (e.status >= 500 || e.code == "RequestTimeout"));
}

// What has to survive a restart to continue a multipart upload: the identity of the source file,
// the part size that fixes the part boundaries, the store's upload id and the ETag of each part
// already stored.
struct Checkpoint {
    std::string bucket, key, file;
    int64_t size{0};
    int64_t mtime{0};
    int64_t partSize{0};
    std::string uploadId;
    // Keyed by part number, starting at 1. The map's ascending order is also the order in which
    // the completing request must list the parts.
    std::map<int, std::string> etags;

    nlohmann::json ToJson() const {
        nlohmann::json parts = nlohmann::json::object();
        // JSON object keys are strings, so part numbers are written as text and Read turns them
        // back with stoi.
        for (const auto& [n, etag] : etags)
            parts[std::to_string(n)] = etag;
        return {{"bucket", bucket}, {"key", key},           {"file", file},         {"size", size},
                {"mtime", mtime},   {"partSize", partSize}, {"uploadId", uploadId}, {"parts", parts}};
    }
    static std::optional<Checkpoint> Read(const fs::path& path) {
        std::ifstream in(path);
        if (!in)
            return std::nullopt;
        try {
            auto j = nlohmann::json::parse(in);
            Checkpoint c;
            // at() throws when a field is missing, and a wrong type throws too. Both end in the
            // catch below, so a checkpoint is taken whole or not at all.
            c.bucket = j.at("bucket");
            c.key = j.at("key");
            c.file = j.at("file");
            c.size = j.at("size");
            c.mtime = j.at("mtime");
            c.partSize = j.at("partSize");
            c.uploadId = j.at("uploadId");
            for (const auto& [n, etag] : j.at("parts").items())
                c.etags[std::stoi(n)] = etag.get<std::string>();
            return c;
        } catch (...) {
            return std::nullopt; // a damaged checkpoint only costs a fresh upload
        }
    }
    // Writes a side file and renames it over the old one, so a crash midway leaves the previous
    // checkpoint readable. The inner block closes the stream before the rename.
    bool Write(const fs::path& path) const {
        std::error_code ec;
        // The result is not checked here because a folder that could not be made shows up as a
        // failed write just below.
        fs::create_directories(path.parent_path(), ec);
        fs::path tmp = path;
        tmp += ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << ToJson().dump();
            out.flush();
            if (!out)
                return false;
        }
        fs::rename(tmp, path, ec);
        return !ec;
    }
};

// Runs each operation as one or more attempts: Request signs and hands over to Perform, FromAnswer
// judges the answer, and WithRetries decides whether to go again. The curl handle has no lock, so
// one object must carry only one request at a time.
class S3ObjectStorage final : public ObjectStorage {
public:
    S3ObjectStorage(StorageCredentials c, StorageOptions o)
        : m_credentials(std::move(c)), m_options(std::move(o)) {
        m_curl = curl_easy_init();
    }
    ~S3ObjectStorage() override {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }

    void SetCredentials(StorageCredentials credentials) override {
        // Request copies the credentials under the same lock for each attempt, so a change made
        // during an upload takes effect from the next part or retry on.
        std::lock_guard lock(m_mutex);
        m_credentials = std::move(credentials);
    }

    StorageError PutObject(const std::string& bucket, const std::string& key, std::istream& data,
                           const StorageTransfer& transfer) override {
        if (bucket.empty() || key.empty())
            return Invalid("empty bucket or key");
        // The length is what remains from the current position: a stream of 100 bytes standing at
        // 40 sends 60. If the stream cannot seek, size stays -1 and the body goes out chunked.
        int64_t size = -1;
        auto start = data.tellg();
        if (start >= 0 && data.seekg(0, std::ios::end)) {
            size = static_cast<int64_t>(data.tellg() - start);
            data.seekg(start);
        }
        // A failed seek leaves the stream in a failed state, and every later read would then give
        // nothing.
        data.clear();
        return WithRetries(
            [&]() -> StorageError {
                // An earlier attempt may have consumed part of the stream, so each one goes back
                // to the start. A stream that cannot seek gets a single attempt, which is what the
                // last argument of WithRetries says.
                if (start >= 0) {
                    data.clear();
                    data.seekg(start);
                }
                // The payload is declared unsigned because hashing it would mean reading the whole
                // stream once before sending it.
                Body body{nullptr, &data, size};
                Answer a = Request("PUT", bucket, key, {}, {}, &body, "UNSIGNED-PAYLOAD", nullptr, transfer,
                                   0, size);
                return FromAnswer(a);
            },
            start >= 0);
    }

    // Signs locally and sends nothing. The same host and path go into the signature and the
    // returned URL; if they differed, the store would refuse the signature.
    std::string PresignPut(const std::string& bucket, const std::string& key, int expiresSeconds) override {
        StorageCredentials c = Credentials();
        Address addr = ParseEndpoint(c.endpoint);
        s3::SignInput in;
        in.method = "PUT";
        in.host = HostFor(addr, bucket);
        in.path = PathFor(addr, bucket, key);
        in.accessKeyId = c.accessKeyId;
        in.secret = c.accessKeySecret;
        in.region = RegionOf(c);
        in.now = std::time(nullptr);
        std::string query = s3::PresignQuery(in, expiresSeconds, c.securityToken);
        return addr.scheme + "://" + in.host + in.path + "?" + query;
    }

    StorageError PutFileToUrl(const std::string& url, const std::string& filePath,
                              const StorageTransfer& transfer) override {
        std::error_code ec;
        auto size = fs::file_size(filePath, ec);
        if (ec)
            return FileError("cannot read " + filePath);
        // The URL is used as given, with no credentials or signature added. The file is opened
        // anew for each attempt, so a retry starts from its first byte.
        return WithRetries([&]() -> StorageError {
            std::ifstream in(filePath, std::ios::binary);
            if (!in)
                return FileError("cannot read " + filePath);
            Body body{nullptr, &in, static_cast<int64_t>(size)};
            Answer a = Perform("PUT", url, {}, &body, nullptr, transfer, 0, static_cast<int64_t>(size));
            return FromAnswer(a);
        });
    }

    StorageError ResumableUpload(const std::string& bucket, const std::string& key,
                                 const std::string& filePath, const std::string& checkpointFolder,
                                 const StorageTransfer& transfer) override {
        if (bucket.empty() || key.empty())
            return Invalid("empty bucket or key");
        std::error_code ec;
        int64_t size = static_cast<int64_t>(fs::file_size(filePath, ec));
        if (ec)
            return FileError("cannot read " + filePath);
        int64_t mtime = fs::last_write_time(filePath, ec).time_since_epoch().count();
        // Naming the file after a digest of bucket, key and absolute path gives each upload its
        // own checkpoint and avoids characters a file name cannot hold.
        fs::path cpPath = fs::path(checkpointFolder) /
                          (Md5Hex(bucket + "\n" + key + "\n" + fs::absolute(filePath).string()) + ".upload");

        Checkpoint cp;
        // Stored parts are reused only if the source still has the same size and modification time
        // and the part size is unchanged. Another part size would move the boundaries, so old and
        // new parts would no longer join into the same file.
        if (auto old = Checkpoint::Read(cpPath); old && old->bucket == bucket && old->key == key &&
                                                 old->size == size && old->mtime == mtime &&
                                                 old->partSize == m_options.partSize) {
            cp = *old;
        } else {
            cp = {bucket, key, fs::absolute(filePath).string(), size, mtime, m_options.partSize, "", {}};
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            StorageError e = UploadParts(cp, cpPath, filePath, transfer);
            if (e.ok()) {
                // The checkpoint goes only after the store has completed the object. On any error
                // returned below it stays, so a later call can skip the parts it lists.
                fs::remove(cpPath, ec);
                return e;
            }
            // The store forgot the upload (expired or aborted): start it afresh once.
            if (e.code == "NoSuchUpload" && attempt == 0) {
                // An empty id makes UploadParts ask for a new upload. The ETags must go as well,
                // since they belong to parts of the forgotten one.
                cp.uploadId.clear();
                cp.etags.clear();
                continue;
            }
            return e;
        }
        return {};
    }

    StorageError HeadObject(const std::string& bucket, const std::string& key,
                            StorageObjectInfo& info) override {
        if (bucket.empty() || key.empty())
            return Invalid("empty bucket or key");
        return WithRetries([&]() -> StorageError {
            Answer a =
                Request("HEAD", bucket, key, {}, {}, nullptr, s3::ToHexEmptyHash(), nullptr, {}, 0, -1);
            StorageError e = FromAnswer(a);
            if (!e.ok())
                return e;
            auto length = a.headers.find("content-length");
            char* end = nullptr;
            long long size = length == a.headers.end() ? -1 : std::strtoll(length->second.c_str(), &end, 10);
            // The whole header value must be a number. When the header is missing, size is -1 and
            // the request fails as Invalid, which is not retried.
            if (size < 0 || !end || *end != '\0')
                return Invalid("the store named no length for the object");
            info.size = size;
            info.etag = a.headers.count("etag") ? Unquote(a.headers.at("etag")) : std::string();
            return e;
        });
    }

    // Both ends of the range are inclusive, so 0 to 99 fetches 100 bytes; a negative last means up
    // to the end, giving "bytes=100-" for first = 100. With append the bytes are added to the
    // target, otherwise they replace it.
    StorageError GetObjectRange(const std::string& bucket, const std::string& key, int64_t first,
                                int64_t last, const std::string& filePath, bool append,
                                const StorageTransfer& transfer) override {
        if (bucket.empty() || key.empty() || first < 0 || (last >= 0 && last < first))
            return Invalid("bad range or empty bucket or key");
        std::string range = "bytes=" + std::to_string(first) + "-" + (last >= 0 ? std::to_string(last) : "");
        // Written to a side file first, so an error answer or a broken transfer leaves the target alone.
        fs::path part = filePath + ".part";
        return WithRetries([&]() -> StorageError {
            // Mode "wb" empties the side file, so a retry does not continue behind the bytes of a
            // broken attempt.
            std::FILE* sink = std::fopen(part.c_str(), "wb");
            if (!sink)
                return FileError("cannot write " + part.string());
            std::map<std::string, std::string> headers{{"range", range}};
            // The caller passes the ETag bare, in the form HeadObject returns it. If the object
            // has changed since, the store answers 412, and no mix of two versions is put
            // together.
            if (!transfer.ifMatch.empty())
                headers["if-match"] = "\"" + transfer.ifMatch + "\"";
            Answer a = Request("GET", bucket, key, {}, std::move(headers), nullptr, s3::ToHexEmptyHash(),
                               sink, transfer, 0, -1);
            // Buffered bytes may reach the disk only at the close, so a full disk can show up here
            // even though each fwrite succeeded. It must also come before the file is read or
            // renamed below.
            bool closed = std::fclose(sink) == 0;
            StorageError e = FromAnswer(a);
            if (e.ok() && !closed)
                e = FileError("cannot write " + part.string());
            // A 200 in place of 206 carries the object from byte 0. With first at 500, those bytes
            // would land at the wrong place in the target.
            if (e.ok() && a.status != 206 && first > 0)
                e = Invalid("the store ignored the range");
            std::error_code ec;
            if (!e.ok()) {
                fs::remove(part, ec);
                return e;
            }
            if (!append) {
                fs::rename(part, filePath, ec);
                return ec ? FileError("cannot write " + filePath) : e;
            }
            std::ifstream in(part, std::ios::binary);
            std::ofstream out(filePath, std::ios::binary | std::ios::app);
            out << in.rdbuf();
            out.flush();
            bool good = static_cast<bool>(out);
            in.close();
            fs::remove(part, ec);
            return good ? e : FileError("cannot write " + filePath);
        });
    }

private:
    static StorageError Invalid(std::string text) {
        StorageError e;
        e.kind = StorageError::Kind::Invalid;
        e.text = std::move(text);
        return e;
    }
    static StorageError FileError(std::string text) {
        StorageError e;
        e.kind = StorageError::Kind::File;
        e.text = std::move(text);
        return e;
    }

    StorageCredentials Credentials() {
        std::lock_guard lock(m_mutex);
        return m_credentials;
    }

    // Calls attempt until it succeeds, fails for good or has used up the retries, sleeping on the
    // caller's thread with a doubled delay each time. With 3 retries and a delay of 0.5 s there
    // are up to 4 attempts, after waits of 0.5, 1 and 2 s.
    template <typename F> StorageError WithRetries(F&& attempt, bool canRepeat = true) {
        double delay = m_options.retryDelay;
        for (int i = 0;; ++i) {
            StorageError e = attempt();
            if (!Retryable(e) || !canRepeat || i >= m_options.retries)
                return e;
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            delay *= 2;
        }
    }

    // For bucket b, a named host h gives b.h with path /key, while a path-style host stays h with
    // path /b/key.
    static std::string HostFor(const Address& a, const std::string& bucket) {
        return a.pathStyle ? a.host : bucket + "." + a.host;
    }
    static std::string PathFor(const Address& a, const std::string& bucket, const std::string& key) {
        return (a.pathStyle ? "/" + s3::UriEncode(bucket, false) : std::string{}) + "/" +
               s3::UriEncode(key, true);
    }

    // A signed request to the object.
    Answer Request(const std::string& method, const std::string& bucket, const std::string& key,
                   const Query& query, std::map<std::string, std::string> headers, Body* body,
                   const std::string& payloadHash, std::FILE* sink, const StorageTransfer& transfer,
                   int64_t progressBase, int64_t progressTotal) {
        // Credentials and time are taken afresh on each call. As retries come through here again,
        // a repeated request carries a new signature and not one that has aged during the waits.
        StorageCredentials c = Credentials();
        Address addr = ParseEndpoint(c.endpoint);
        s3::SignInput in;
        in.method = method;
        in.host = HostFor(addr, bucket);
        in.path = PathFor(addr, bucket, key);
        in.query = query;
        in.headers = std::move(headers);
        // Must be set before Authorization is computed, because S3 expects the token header to be
        // covered by the signature.
        if (!c.securityToken.empty())
            in.headers["x-amz-security-token"] = c.securityToken;
        in.payloadHash = payloadHash;
        in.accessKeyId = c.accessKeyId;
        in.secret = c.accessKeySecret;
        in.region = RegionOf(c);
        in.now = std::time(nullptr);
        std::string authorization = s3::Authorization(in);
        std::string url = addr.scheme + "://" + in.host + in.path;
        if (!query.empty())
            url += "?" + s3::CanonicalQuery(query);
        std::vector<std::string> lines;
        for (const auto& [name, value] : in.headers)
            if (name != "host")
                lines.push_back(name + ": " + value);
        lines.push_back("authorization: " + authorization);
        return Perform(method, url, lines, body, sink, transfer, progressBase, progressTotal);
    }

    Answer Perform(const std::string& method, const std::string& url,
                   const std::vector<std::string>& headerLines, Body* body, std::FILE* sink,
                   const StorageTransfer& transfer, int64_t progressBase, int64_t progressTotal) {
        Answer answer;
        // Stands in when the caller passes no body, so the callbacks can follow t.body without a
        // null check.
        Body none;
        Transfer t{body ? body : &none, &answer, sink, &transfer, progressBase, progressTotal};
        CURL* h = m_curl;
        // Clears the options of the previous request but keeps open connections and the DNS cache,
        // which is what lets the next request reuse a connection. Every option therefore has to be
        // set again below.
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        // Keeps curl from using signals for timeouts, which would be unsound in a process with
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeout * 1000));
        // There is no limit on the total time, so large files may take as long as they need. A
        // transfer is dropped only when it stays below 1 byte per second for stallTimeout seconds.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_options.stallTimeout));
        // An empty string switches proxies off, including those curl would otherwise take from
        // environment variables.
        curl_easy_setopt(h, CURLOPT_PROXY, "");
        if (!m_options.caFile.empty())
            curl_easy_setopt(h, CURLOPT_CAINFO, m_options.caFile.c_str());
        curl_slist* list = nullptr;
        for (const auto& line : headerLines)
            list = curl_slist_append(list, line.c_str());
        // curl would wait for a "100 Continue" before each part
        list = curl_slist_append(list, "Expect:");
        if (method == "PUT" || method == "POST") {
            if (method == "PUT")
                curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
            else
                curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadBody);
            curl_easy_setopt(h, CURLOPT_READDATA, &t);
            int64_t size = t.body->bytes ? static_cast<int64_t>(t.body->bytes->size()) : t.body->size;
            // A size of -1 would make curl send a chunked body. That is meant for streams of
            // unknown length, so a request with no body at all gets 0.
            if (size < 0 && !t.body->stream)
                size = 0;
            if (method == "PUT")
                curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            else
                curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        } else if (method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (method != "GET") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
        answer.curl = curl_easy_perform(h);
        answer.curlText = error[0] ? error : curl_easy_strerror(answer.curl);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
        // curl does not copy the header list, so it can be freed only after the transfer has run.
        curl_slist_free_all(list);
        // The handle outlives this call but the error array does not; left set, curl would hold a
        // pointer into a dead stack frame.
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
        return answer;
    }

    // Starts an upload if cp has no id, sends the parts cp does not list yet, then asks the store
    // to join them. cp and its file are updated after each part, so a stop at any point loses at
    // most the part in flight.
    StorageError UploadParts(Checkpoint& cp, const fs::path& cpPath, const std::string& filePath,
                             const StorageTransfer& transfer) {
        if (cp.uploadId.empty()) {
            cp.etags.clear();
            std::string empty;
            Body body{&empty};
            Answer a = Request("POST", cp.bucket, cp.key, {{"uploads", ""}}, {}, &body, s3::ToHexEmptyHash(),
                               nullptr, transfer, 0, cp.size);
            StorageError e = FromAnswer(a);
            if (!e.ok())
                return e;
            cp.uploadId = XmlValue(a.body, "UploadId");
            if (cp.uploadId.empty()) {
                e.kind = StorageError::Kind::Service;
                e.status = static_cast<int>(a.status);
                e.code = "MalformedAnswer";
                e.message = "no upload id in the answer";
                return e;
            }
            // Saved before the first part is sent, so that even an upload stopped during part 1
            // can be continued under the same id.
            if (!cp.Write(cpPath))
                return FileError("cannot write the checkpoint in " + cpPath.parent_path().string());
        }
        std::ifstream in(filePath, std::ios::binary);
        if (!in)
            return FileError("cannot read " + filePath);
        // Rounds up: 25 bytes in parts of 10 give (25 + 9) / 10 = 3 parts. An empty file still
        // sends one empty part, because a multipart upload cannot be completed without any.
        int parts = cp.size == 0 ? 1 : static_cast<int>((cp.size + cp.partSize - 1) / cp.partSize);
        int64_t stored = 0;
        for (const auto& [n, etag] : cp.etags)
            stored += std::min(cp.partSize, cp.size - (n - 1) * cp.partSize);
        std::string buffer;
        for (int n = 1; n <= parts; ++n) {
            if (cp.etags.count(n))
                continue;
            if (transfer.cancel && transfer.cancel->load()) {
                StorageError e;
                e.kind = StorageError::Kind::Cancelled;
                return e;
            }
            int64_t offset = (n - 1) * cp.partSize;
            int64_t length = std::min(cp.partSize, cp.size - offset);
            buffer.resize(static_cast<size_t>(length));
            in.clear();
            in.seekg(offset);
            in.read(buffer.data(), length);
            // Fewer bytes than planned means the file shrank or could not be read, and the upload
            // stops before a cut part is sent.
            if (in.gcount() != length)
                return FileError("cannot read " + filePath);
            // Two digests for two uses: the MD5 is compared with the ETag the store returns, and
            // the SHA-256 is the payload hash that gets signed.
            std::string md5 = Md5Hex(buffer);
            std::string hash = ToHex(Sha256(buffer));
            std::string etag;
            StorageError e = WithRetries([&]() -> StorageError {
                Body body{&buffer};
                Answer a = Request("PUT", cp.bucket, cp.key,
                                   {{"partNumber", std::to_string(n)}, {"uploadId", cp.uploadId}}, {}, &body,
                                   hash, nullptr, transfer, stored, cp.size);
                StorageError r = FromAnswer(a);
                if (!r.ok())
                    return r;
                etag = Unquote(a.headers.count("etag") ? a.headers.at("etag") : "");
                // The part's digest names what the store kept: a different one means a damaged part.
                if (etag != md5) {
                    // Marked as a transport error so that WithRetries sends the part again. A
                    // missing ETag header gives an empty string and takes the same way.
                    r.kind = StorageError::Kind::Transport;
                    r.text = "part " + std::to_string(n) + " was stored with a different digest";
                }
                return r;
            });
            if (!e.ok())
                return e;
            // Recorded only once the digest has matched, so each part in the checkpoint is one the
            // store has confirmed.
            cp.etags[n] = etag;
            stored += length;
            if (!cp.Write(cpPath))
                return FileError("cannot write the checkpoint in " + cpPath.parent_path().string());
            if (transfer.onProgress)
                transfer.onProgress(stored, cp.size);
        }
        std::string xml = "<CompleteMultipartUpload>";
        // Lists the parts from earlier runs together with the new ones, each ETag back in its
        // quotes.
        for (const auto& [n, etag] : cp.etags)
            xml += "<Part><PartNumber>" + std::to_string(n) + "</PartNumber><ETag>\"" + etag +
                   "\"</ETag></Part>";
        xml += "</CompleteMultipartUpload>";
        return WithRetries([&]() -> StorageError {
            Body body{&xml};
            // The caller's transfer is left out here, so its cancel flag no longer stops the
            // upload and the XML bytes do not show up in its progress.
            Answer a =
                Request("POST", cp.bucket, cp.key, {{"uploadId", cp.uploadId}},
                        {{"content-type", "application/xml"}}, &body, ToHex(Sha256(xml)), nullptr, {}, 0, -1);
            StorageError e = FromAnswer(a);
            // S3 may answer 200 with an error document once the completion has run for a while.
            if (e.ok() && a.body.find("<Error>") != std::string::npos) {
                e.kind = StorageError::Kind::Service;
                e.status = static_cast<int>(a.status);
                e.code = XmlValue(a.body, "Code");
                e.message = XmlValue(a.body, "Message");
                e.requestId = XmlValue(a.body, "RequestId");
                e.hostId = XmlValue(a.body, "HostId");
            }
            return e;
        });
    }

    // Guards m_credentials alone. m_options is not changed after construction, and the curl handle
    // relies on requests not overlapping.
    std::mutex m_mutex;
    StorageCredentials m_credentials;
    StorageOptions m_options;
    CURL* m_curl{nullptr};
};

} // namespace s3_client

std::unique_ptr<ObjectStorage> CreateS3ObjectStorage(StorageCredentials credentials, StorageOptions options) {
    return std::make_unique<s3_client::S3ObjectStorage>(std::move(credentials), std::move(options));
}

} // namespace platform

/*
 * Runs a small S3-style object store on the loopback address, keeping objects and upload parts as
 * files under one folder. Start binds a port and serves from its own thread; the catch-all routes
 * pass requests to Handle. Handle writes a sent body to a file while hashing it, checks the
 * signature through CheckAuth, picks the operation from the method, key and query, and logs the
 * outcome. Buckets, credentials, uploads, planned faults and the log are shared between the
 * server's threads and the caller under m_mutex. A bucket has to be created before requests for
 * its objects succeed.
 */
#include "LoopbackObjectStore.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace vidro::testing {

namespace store_detail {

namespace fs = std::filesystem;

// The high half of a byte comes first, so 0x0f gives "0f". Letters are lower case because
// signatures and ETags are later compared as plain text.
std::string Hex(const unsigned char* d, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

// Returns raw bytes rather than hex, so one result can serve as the key of the next call, as the
// signing key chain needs. SHA-256 gives 32 bytes; version 2 signatures pass SHA-1 and get 20.
std::string HmacRaw(const std::string& key, const std::string& data, const EVP_MD* md = EVP_sha256()) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &len);
    return std::string(reinterpret_cast<char*>(out), len);
}

// Incremental SHA-256 and MD5 of a body as it arrives.
struct Digests {
    // The struct owns both contexts and frees them in its destructor, so pass it by reference: a
    // copy would share the same pointers.
    EVP_MD_CTX* sha = EVP_MD_CTX_new();
    EVP_MD_CTX* md5 = EVP_MD_CTX_new();
    Digests() {
        EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
        EVP_DigestInit_ex(md5, EVP_md5(), nullptr);
    }
    ~Digests() {
        EVP_MD_CTX_free(sha);
        EVP_MD_CTX_free(md5);
    }
    void Add(const char* d, size_t n) {
        EVP_DigestUpdate(sha, d, n);
        EVP_DigestUpdate(md5, d, n);
    }
    // Ends both digests, so call it once and after the last Add. The SHA-256 comes first, for the
    // signature check, and the MD5 second, for the ETag.
    std::pair<std::string, std::string> Finish() {
        unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
        unsigned int la = 0, lb = 0;
        EVP_DigestFinal_ex(sha, a, &la);
        EVP_DigestFinal_ex(md5, b, &lb);
        return {Hex(a, la), Hex(b, lb)};
    }
};

std::string Sha256Hex(const std::string& s) {
    Digests d;
    d.Add(s.data(), s.size());
    return d.Finish().first;
}

// Gives the ETag of bytes stored in one piece, and also the file name under which a key is stored.
std::string Md5HexOf(const std::string& s) {
    Digests d;
    d.Add(s.data(), s.size());
    return d.Finish().second;
}

// The -1 for a character that is not a hex digit lets Decode tell a real escape from a stray
// percent sign.
int FromHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%2F" becomes 2 * 16 + 15 = 47, a slash. An escape that is cut short or has bad digits is copied
// as it stands, and a plus sign stays a plus sign.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && FromHex(s[i + 1]) >= 0 && FromHex(s[i + 2]) >= 0) {
            out += static_cast<char>(FromHex(s[i + 1]) * 16 + FromHex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Percent-encodes as signature version 4 asks: upper-case hex, with letters, digits and - _ . ~
// left alone, so a space becomes "%20". Paths keep their slashes; query names and values do not.
std::string Encode(const std::string& s, bool keepSlash) {
    std::string out;
    // Unsigned, because isalnum is undefined for negative values and a byte above 127 has to print
    // as two hex digits.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Drops outer spaces and tabs and folds a run of spaces into one, the form in which header values
// are signed: "  a   b " gives "a b".
std::string Trim(const std::string& s) {
    auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    auto b = s.find_last_not_of(" \t");
    std::string t = s.substr(a, b - a + 1);
    std::string out;
    for (char c : t)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

// Works one character at a time, so the ampersand of an entity it has just written is not escaped
// again.
std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string AmzDateOf(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[20];
    std::strftime(b, sizeof b, "%Y%m%dT%H%M%SZ", &tm);
    return b;
}

// The length is checked first because strptime ignores what follows a match: eight date digits, T,
// six time digits and Z make 16. timegm reads the fields as UTC, where mktime would apply the
// machine's time zone.
std::optional<std::time_t> ParseAmzDate(const std::string& s) {
    std::tm tm{};
    if (s.size() != 16 || !strptime(s.c_str(), "%Y%m%dT%H%M%SZ", &tm))
        return std::nullopt;
    return timegm(&tm);
}

struct Target {
    std::string path;                                       // raw
    std::vector<std::pair<std::string, std::string>> query; // decoded
    std::string bucket, key;                                // decoded
};

// Takes the bucket from the first path segment and the key from the rest: "/b/a%2Fc?x=1&y" gives
// bucket "b", key "a/c" and the query pairs (x, 1) and (y, empty). A path without a second slash
// gives an empty key, which Handle takes as a request about the bucket itself.
Target Split(const std::string& target) {
    Target t;
    auto q = target.find('?');
    t.path = target.substr(0, q);
    if (q != std::string::npos) {
        std::stringstream ss(target.substr(q + 1));
        std::string item;
        // The query is cut at & and = before decoding, so an encoded & or = inside a value stays
        // part of that value.
        while (std::getline(ss, item, '&')) {
            if (item.empty())
                continue;
            auto eq = item.find('=');
            t.query.emplace_back(Decode(item.substr(0, eq)),
                                 eq == std::string::npos ? "" : Decode(item.substr(eq + 1)));
        }
    }
    std::string path = Decode(t.path);
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    auto slash = path.find('/');
    t.bucket = path.substr(0, slash);
    t.key = slash == std::string::npos ? "" : path.substr(slash + 1);
    return t;
}

// Returns the first match. An absent name and an empty value differ, which flags such as
// "?uploads" and "?location" depend on.
std::optional<std::string> Param(const Target& t, const std::string& name) {
    for (const auto& [k, v] : t.query)
        if (k == name)
            return v;
    return std::nullopt;
}

// Rebuilds the query in the order the signer used: pairs are encoded first, then sorted by name
// and value, so "b=2&a=1" becomes "a=1&b=2". A presigned URL's signature is left out because it
// cannot cover itself.
std::string CanonicalQuery(const Target& t, bool skipSignature) {
    std::vector<std::pair<std::string, std::string>> q;
    for (const auto& [k, v] : t.query)
        if (!(skipSignature && k == "X-Amz-Signature"))
            q.emplace_back(Encode(k, false), Encode(v, false));
    std::sort(q.begin(), q.end());
    std::string out;
    for (const auto& [k, v] : q)
        out += (out.empty() ? "" : "&") + k + "=" + v;
    return out;
}

// Takes the text after "name=" up to the next comma or the end. A missing field gives an empty
// string, which the later checks in CheckAuth refuse.
std::string Field(const std::string& auth, const std::string& name) {
    auto p = auth.find(name + "=");
    if (p == std::string::npos)
        return {};
    p += name.size() + 1;
    auto e = auth.find(',', p);
    return Trim(auth.substr(p, e == std::string::npos ? std::string::npos : e - p));
}

// Finds the next plain element at or after from and moves from to its closing tag, so repeated
// calls walk through a list. The search includes the closing bracket, so "Part" does not match
// "PartNumber". A missing element and an empty one both give an empty string, and a failed search
// leaves from alone.
std::string XmlTag(const std::string& xml, const std::string& tag, size_t& from) {
    auto a = xml.find("<" + tag + ">", from);
    if (a == std::string::npos)
        return {};
    a += tag.size() + 2;
    auto b = xml.find("</" + tag + ">", a);
    if (b == std::string::npos)
        return {};
    from = b;
    return xml.substr(a, b - a);
}

} // namespace store_detail

using namespace store_detail;

LoopbackObjectStore::LoopbackObjectStore(fs::path folder, std::string region)
    : m_folder(std::move(folder)), m_region(std::move(region)),
      m_server(std::make_unique<httplib::Server>()) {
    fs::create_directories(m_folder / "objects");
    fs::create_directories(m_folder / "parts");
    // Clients may reuse a connection for many requests, and one kept open holds a pool thread, up
    // to 30 seconds while idle. The 16 threads therefore bound how many connections are served at
    // once.
    m_server->set_keep_alive_max_count(1'000'000);
    m_server->set_keep_alive_timeout(30);
    m_server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // The library also sends HEAD requests to Get handlers, so Handle sees both methods here.
    auto plain = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res, nullptr); };
    // Taking a content reader stops the library from collecting the body in memory; Handle has to
    // read it itself.
    auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { Handle(req, res, &reader); };
    m_server->Get(".*", plain);
    m_server->Delete(".*", plain);
    m_server->Put(".*", withBody);
    m_server->Post(".*", withBody);
}

// The server thread uses this object, so it has to be joined before the members go away;
// destroying a thread that is still joinable would end the program.
LoopbackObjectStore::~LoopbackObjectStore() {
    Stop();
}

// Port 0 picks a free port, another value asks for that one. Returns the port in use, or -1 when
// binding fails, in which case no thread is started.
int LoopbackObjectStore::Start(int port) {
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1")
                       : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port <= 0)
        return -1;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the server accepts connections, so callers can connect at once and a Stop right
    // after Start finds a running server to stop.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

// Stopping makes listen_after_bind return, which lets the join finish. A second call does nothing
// because the joined thread is no longer joinable, so the destructor may follow an explicit Stop.
void LoopbackObjectStore::Stop() {
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

// The port is known after Start succeeds. Clients add the bucket as the first path segment.
std::string LoopbackObjectStore::endpoint() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// Calling it again for a known name changes who may read the bucket and leaves its objects in
// place. It takes m_mutex itself, so Handle calls it while holding no lock.
void LoopbackObjectStore::CreateBucket(const std::string& name, bool publicRead) {
    std::lock_guard lock(m_mutex);
    m_buckets[name] = publicRead;
    fs::create_directories(BucketDir(name));
}

// Replaces an earlier entry with the same id. With an empty token, requests need not send one;
// otherwise they have to send exactly this token.
void LoopbackObjectStore::AddCredentials(const std::string& id, const std::string& secret,
                                         const std::string& token, Clock::time_point expiry) {
    std::lock_guard lock(m_mutex);
    m_credentials[id] = {secret, token, expiry};
}

// Puts the expiry a second in the past because the check asks for a time strictly later than the
// expiry. An unknown id is ignored.
void LoopbackObjectStore::ExpireCredentials(const std::string& id) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_credentials.find(id); it != m_credentials.end())
        it->second.expiry = Clock::now() - std::chrono::seconds(1);
}

// Makes the next tries at this part number fail, whichever upload they belong to. FailPart(2, 503,
// 2) answers two uploads of part 2 with 503 and stores the third. A new call for the same number
// replaces the old plan.
void LoopbackObjectStore::FailPart(int partNumber, int status, int times) {
    std::lock_guard lock(m_mutex);
    m_partFaults[partNumber] = {status, times};
}

fs::path LoopbackObjectStore::BucketDir(const std::string& bucket) const {
    return m_folder / "objects" / bucket;
}

fs::path LoopbackObjectStore::ObjectPath(const std::string& bucket, const std::string& key) const {
    // Keys are stored under a digest so no key can name a path outside the folder.
    return BucketDir(bucket) / Md5HexOf(key);
}

// Reads the stored file directly, past HTTP and signatures, to show what an upload left behind. A
// missing object gives nullopt, an empty one an empty string.
std::optional<std::string> LoopbackObjectStore::Object(const std::string& bucket,
                                                       const std::string& key) const {
    std::ifstream in(ObjectPath(bucket, key), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stores the bytes and their ETag as a single PUT would, without a request. It makes the bucket's
// folder but does not register the bucket, so HTTP requests still get NoSuchBucket until
// CreateBucket is called.
void LoopbackObjectStore::PutObject(const std::string& bucket, const std::string& key,
                                    const std::string& bytes) {
    fs::path path = ObjectPath(bucket, key);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(path.string() + ".etag", std::ios::trunc) << Md5HexOf(bytes);
}

// An upload counts from its start until it is completed or aborted, so a number above zero shows
// one left open.
int LoopbackObjectStore::uploadsInProgress() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_uploads.size());
}

// Returns a copy taken under the lock, since server threads may add lines while the caller reads.
std::vector<std::string> LoopbackObjectStore::log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

// Lines look like "GET /b/k [bytes=0-9] -> 206", so the text can match the target, the range or
// the status: Count("GET", "-> 206") counts the partial reads.
int LoopbackObjectStore::Count(const std::string& method, const std::string& what) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
        return line.rfind(method + " ", 0) == 0 && line.find(what) != std::string::npos;
    }));
}

void LoopbackObjectStore::Log(const httplib::Request& req, int status) {
    std::lock_guard lock(m_mutex);
    // The signature and token stay out of the log.
    std::string target = req.target;
    // Keeps the parameter's name and replaces its value up to the next &, so "Signature=abc&x=1"
    // becomes "Signature=...&x=1". The last name also matches inside the first, where it just
    // replaces the dots with dots.
    for (const char* secret : {"X-Amz-Signature=", "X-Amz-Security-Token=", "Signature="}) {
        auto p = target.find(secret);
        if (p != std::string::npos) {
            auto e = target.find('&', p);
            target.replace(p + std::strlen(secret),
                           e == std::string::npos ? std::string::npos : e - p - std::strlen(secret), "...");
        }
    }
    std::string range = req.get_header_value("Range");
    // A status of -1 means the handler set none; the library then answers 200, so the log says
    // 200.
    m_log.push_back(req.method + " " + target + (range.empty() ? "" : " [" + range + "]") + " -> " +
                    std::to_string(status == -1 ? 200 : status));
}

void LoopbackObjectStore::Error(httplib::Response& res, int status, const std::string& code,
                                const std::string& message, const std::string& resource) const {
    // The counter is atomic, so errors on several threads get different ids. Handle names body
    // files from the same counter, so the ids may have gaps.
    std::string id = std::to_string(++const_cast<std::atomic<long long>&>(m_requestCounter));
    res.status = status;
    res.set_header("x-amz-request-id", "LOOP" + id);
    res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" +
                        XmlEscape(message) + "</Message><Resource>" + XmlEscape(resource) +
                        "</Resource><RequestId>LOOP" + id + "</RequestId><HostId>loopback-" + id +
                        "</HostId></Error>",
                    "application/xml");
}

// Accepts three forms: a version 2 query signature, a version 4 query signature and a version 4
// Authorization header. A verdict with status 0 means the request passed. The checks run in a
// fixed order, so a request with several faults reports the first. The presigned flag is set for
// the two query forms and left alone for the header form.
LoopbackObjectStore::Verdict LoopbackObjectStore::CheckAuth(const httplib::Request& req,
                                                            const std::string& bucket,
                                                            const std::string& payloadHash,
                                                            bool& presigned) const {
    Target t = Split(req.target);
    std::time_t now = std::time(nullptr);
    // Checks the id, then the token, then the expiry, and returns the first error or nothing. It
    // locks for its own duration, so the caller must not hold m_mutex.
    auto lookup = [&](const std::string& id, const std::string& token,
                      bool tokenGiven) -> std::optional<Verdict> {
        std::lock_guard lock(m_mutex);
        auto it = m_credentials.find(id);
        if (it == m_credentials.end())
            return Verdict{403, "InvalidAccessKeyId", "The access key id you provided does not exist."};
        if (!it->second.token.empty() && (!tokenGiven || token != it->second.token))
            return Verdict{403, "InvalidToken", "The provided token is malformed or otherwise invalid."};
        if (Clock::now() > it->second.expiry)
            return Verdict{403, "ExpiredToken", "The provided token has expired."};
        return std::nullopt;
    };
    // The lookup by at throws for an unknown id, so this is called after lookup has accepted the
    // id.
    auto secretOf = [&](const std::string& id) {
        std::lock_guard lock(m_mutex);
        return m_credentials.at(id).secret;
    };

    // Signature version 2 presigned GET (what s3cmd's signurl makes).
    if (auto v2 = Param(t, "AWSAccessKeyId")) {
        presigned = true;
        auto expires = Param(t, "Expires");
        auto sig = Param(t, "Signature");
        if (!expires || !sig || req.method != "GET")
            return {403, "AccessDenied", "Query-string authentication requires the Signature and Expires."};
        // This form carries no token, so credentials that have one are refused here with
        // InvalidToken.
        if (auto bad = lookup(*v2, "", false))
            return *bad;
        // Expires is a point in Unix time here; the version 4 form below gives a lifetime in
        // seconds instead.
        long long until = std::atoll(expires->c_str());
        if (now > until)
            return {403, "AccessDenied", "Request has expired"};
        // The two empty lines stand for the Content-MD5 and Content-Type headers. Decoding and
        // encoding the path again gives it one spelling, whichever characters the client chose to
        // escape.
        std::string toSign = "GET\n\n\n" + *expires + "\n" + Encode(Decode(t.path), true);
        unsigned char raw[EVP_MAX_MD_SIZE];
        std::string mac = HmacRaw(secretOf(*v2), toSign, EVP_sha1());
        // The 20 bytes of the SHA-1 become 28 Base64 characters, which fit the buffer along with
        // the ending zero. The signature from the query is already decoded, so the two compare
        // directly.
        int n = EVP_EncodeBlock(raw, reinterpret_cast<const unsigned char*>(mac.data()),
                                static_cast<int>(mac.size()));
        if (std::string(reinterpret_cast<char*>(raw), n) != *sig)
            return {403, "SignatureDoesNotMatch", "The request signature we calculated does not match."};
        return {};
    }

    std::string credential, signedHeaders, signature, amzDate, token;
    bool tokenGiven = false;
    std::string hash = payloadHash;
    if (auto algo = Param(t, "X-Amz-Algorithm")) {
        presigned = true;
        credential = Param(t, "X-Amz-Credential").value_or("");
        signedHeaders = Param(t, "X-Amz-SignedHeaders").value_or("");
        signature = Param(t, "X-Amz-Signature").value_or("");
        amzDate = Param(t, "X-Amz-Date").value_or("");
        if (auto tk = Param(t, "X-Amz-Security-Token")) {
            token = *tk;
            tokenGiven = true;
        }
        auto date = ParseAmzDate(amzDate);
        // Counts seconds from X-Amz-Date and may be at most 604800, which is seven days. A missing
        // value reads as 0 and is refused.
        long expires = std::atol(Param(t, "X-Amz-Expires").value_or("0").c_str());
        if (*algo != "AWS4-HMAC-SHA256" || !date || expires <= 0 || expires > 604800)
            return {400, "AuthorizationQueryParametersError", "Bad presigning parameters."};
        if (now > *date + expires)
            return {403, "AccessDenied", "Request has expired"};
        // Whoever presigned the URL could not know the body, so this fixed word was signed in
        // place of its hash.
        hash = "UNSIGNED-PAYLOAD";
    } else {
        std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("AWS4-HMAC-SHA256 ", 0) != 0)
            return {403, "AccessDenied", "Access Denied"};
        credential = Field(auth, "Credential");
        signedHeaders = Field(auth, "SignedHeaders");
        signature = Field(auth, "Signature");
        amzDate = req.get_header_value("x-amz-date");
        if (req.has_header("x-amz-security-token")) {
            token = req.get_header_value("x-amz-security-token");
            tokenGiven = true;
        }
        std::string claimed = req.get_header_value("x-amz-content-sha256");
        if (claimed.empty())
            return {400, "InvalidRequest", "Missing required header for this request: x-amz-content-sha256"};
        // The header may decline to name a hash; otherwise it has to equal the digest of the bytes
        // that arrived, so a body damaged on the way is refused before it is stored.
        if (claimed != "UNSIGNED-PAYLOAD" && claimed != hash)
            return {400, "XAmzContentSHA256Mismatch",
                    "The provided 'x-amz-content-sha256' header does not match what was computed."};
        hash = claimed;
        auto date = ParseAmzDate(amzDate);
        // The request's time may differ from this clock by up to 900 seconds, 15 minutes, in
        // either direction.
        if (!date || std::abs(static_cast<long long>(now - *date)) > 900)
            return {403, "RequestTimeTooSkewed",
                    "The difference between the request time and the current time is too large."};
        // The semicolons around the list and the name make whole names match: ";host;" is found in
        // ";host;x-amz-date;" but not in ";x-host;".
        if (tokenGiven && (";" + signedHeaders + ";").find(";x-amz-security-token;") == std::string::npos)
            return {403, "AccessDenied", "The security token must be signed."};
    }
    // Credential=ID/DATE/REGION/s3/aws4_request
    std::vector<std::string> scope;
    std::stringstream ss(credential);
    for (std::string part; std::getline(ss, part, '/');)
        scope.push_back(part);
    // The scope's date has to match the first eight characters of the request time, because the
    // signing key below is derived from that date.
    if (scope.size() != 5 || scope[3] != "s3" || scope[4] != "aws4_request" ||
        amzDate.substr(0, 8) != scope[1])
        return {403, "AuthorizationHeaderMalformed", "The authorization header is malformed."};
    // The reply names the region this store expects, so a wrongly set up client can see the
    // mismatch.
    if (scope[2] != m_region)
        return {400, "AuthorizationHeaderMalformed",
                "the region '" + scope[2] + "' is wrong; expecting '" + m_region + "'"};
    if ((";" + signedHeaders + ";").find(";host;") == std::string::npos)
        return {403, "AccessDenied", "The host header must be signed."};
    // The id is known once the scope is split, and it has to be accepted before secretOf asks for
    // its secret.
    if (auto bad = lookup(scope[0], token, tokenGiven))
        return *bad;

    // Rebuilds the text the client signed: method, path, query, signed headers, their names and
    // the body hash, with a line break between them. A difference in one character changes the
    // hash and so the signature.
    std::string canonical =
        req.method + "\n" + Encode(Decode(t.path), true) + "\n" + CanonicalQuery(t, presigned) + "\n";
    std::stringstream names(signedHeaders);
    // Headers are taken in the order the client listed them, with the values that arrived. A
    // listed header that is missing gives an empty value, so a signature made over a real value
    // fails.
    for (std::string name; std::getline(names, name, ';');)
        canonical += name + ":" + Trim(req.get_header_value(name.c_str())) + "\n";
    canonical += "\n" + signedHeaders + "\n" + hash;
    std::string toSign = "AWS4-HMAC-SHA256\n" + amzDate + "\n" + scope[1] + "/" + scope[2] +
                         "/s3/aws4_request\n" + Sha256Hex(canonical);
    // Each result is the key for the next step: date, region, service, then the fixed ending. The
    // final key therefore holds for one day, region and service.
    std::string key = HmacRaw("AWS4" + secretOf(scope[0]), scope[1]);
    key = HmacRaw(key, scope[2]);
    key = HmacRaw(key, "s3");
    key = HmacRaw(key, "aws4_request");
    std::string mine = HmacRaw(key, toSign);
    if (Hex(reinterpret_cast<const unsigned char*>(mine.data()), mine.size()) != signature)
        return {403, "SignatureDoesNotMatch",
                "The request signature we calculated does not match the signature you provided."};
    (void)bucket;
    return {};
}

// Sleeps for the time n bytes take at the set rate: 65536 bytes at 1048576 per second take 62500
// microseconds. A rate of 0 means no limit. The sleep blocks the calling thread alone, so parallel
// transfers each get the full rate.
void LoopbackObjectStore::Pace(size_t n) const {
    if (long long rate = m_rate.load(); rate > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(n) * 1000000 / rate));
}

void LoopbackObjectStore::Handle(const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader* reader) {
    // The delay comes before the checks, so refused requests are slowed too.
    if (long long d = m_delayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(d));
    Target t = Split(req.target);
    // Names the bucket and key in error replies. The returns below go through finish, so the log
    // line is written after the status has been set.
    std::string resource = "/" + t.bucket + (t.key.empty() ? "" : "/" + t.key);
    auto finish = [&] { Log(req, res.status); };

    // The body goes to a file while its digests are taken, so a large part never sits in memory.
    fs::path bodyFile;
    std::string sha, md5;
    if (reader) {
        // The atomic counter gives bodies that arrive at the same time separate files.
        bodyFile = m_folder / "parts" / ("body-" + std::to_string(++m_requestCounter));
        std::ofstream out(bodyFile, std::ios::binary);
        Digests d;
        (*reader)([&](const char* data, size_t n) {
            // Sleeping between reads holds the client back, so an upload slows down as on a slow
            // line.
            Pace(n);
            d.Add(data, n);
            out.write(data, static_cast<std::streamsize>(n));
            // A failed write returns false, which tells the library to stop reading the body.
            return static_cast<bool>(out);
        });
        // Closing writes out what is still buffered before the file is renamed or read again.
        out.close();
        std::tie(sha, md5) = d.Finish();
    } else {
        // GET, HEAD and DELETE come without a reader, so the hash they claim is compared with this
        // fixed digest.
        sha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    }
    // Removes the body file when Handle returns, refusals included. Branches that move the file
    // elsewhere clear the path. The error code keeps the destructor from throwing when the file is
    // gone.
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            if (!p.empty())
                fs::remove(p, ec);
        }
    } cleanup{bodyFile};

    // Copies the bucket's state and lets the lock go, because CheckAuth takes m_mutex again.
    bool known = false, publicRead = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_buckets.find(t.bucket);
        known = it != m_buckets.end();
        publicRead = known && it->second;
    }
    bool anonymous =
        !req.has_header("Authorization") && !Param(t, "X-Amz-Algorithm") && !Param(t, "AWSAccessKeyId");
    // Reading a public bucket without credentials skips the check. Credentials that are sent are
    // checked even there, so a bad signature fails on a public bucket too.
    if (!(anonymous && publicRead && (req.method == "GET" || req.method == "HEAD"))) {
        bool presigned = false;
        Verdict v = CheckAuth(req, t.bucket, sha, presigned);
        // Authorization comes before the bucket check, so an unsigned request for an unknown
        // bucket gets 403 rather than 404.
        if (v.status) {
            Error(res, v.status, v.code, v.message, resource);
            return finish();
        }
    }
    if (t.bucket.empty()) {
        Error(res, 400, "InvalidBucketName", "No bucket named.", resource);
        return finish();
    }
    // An unknown bucket is accepted for a PUT without a key, since that request creates it.
    if (!known && !(req.method == "PUT" && t.key.empty())) {
        Error(res, 404, "NoSuchBucket", "The specified bucket does not exist", resource);
        return finish();
    }

    auto uploadId = Param(t, "uploadId");
    if (t.key.empty()) {
        if (req.method == "PUT") {
            CreateBucket(t.bucket);
            res.status = 200;
        } else if (req.method == "GET" && Param(t, "location")) {
            // For us-east-1 the element stays empty, as S3 itself answers; other regions are
            // named.
            res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocationConstraint>" +
                                (m_region == "us-east-1" ? std::string{} : m_region) +
                                "</LocationConstraint>",
                            "application/xml");
        } else {
            Error(res, 501, "NotImplemented", "Bucket operation not supported here.", resource);
        }
        return finish();
    }

    fs::path objectPath = ObjectPath(t.bucket, t.key);
    std::error_code ec;
    if (req.method == "PUT" && uploadId) {
        int part = std::atoi(Param(t, "partNumber").value_or("0").c_str());
        // The lock is held from finding the upload to recording the part, so the upload cannot be
        // completed or aborted in between.
        std::lock_guard lock(m_mutex);
        auto up = m_uploads.find(*uploadId);
        // The id has to belong to the same bucket and key, so a part cannot land in another
        // object's upload.
        if (up == m_uploads.end() || up->second.bucket != t.bucket || up->second.key != t.key) {
            Error(res, 404, "NoSuchUpload", "The specified upload does not exist.", resource);
        } else if (part < 1 || part > 10000) {
            Error(res, 400, "InvalidArgument", "Part number must be an integer between 1 and 10000.",
                  resource);
        } else if (auto f = m_partFaults.find(part); f != m_partFaults.end() && f->second.second > 0) {
            // Uses up one planned failure. The body file still belongs to cleanup, so the part is
            // dropped as if it had not arrived.
            --f->second.second;
            Error(res, f->second.first, f->second.first >= 500 ? "InternalError" : "InvalidRequest",
                  "We encountered an internal error. Please try again.", resource);
        } else {
            fs::rename(bodyFile, m_folder / "parts" / (*uploadId + "-" + std::to_string(part)), ec);
            cleanup.p.clear();
            // Sending the same part number again replaces both its file and its ETag, so a retry
            // is harmless and the last one counts.
            up->second.etags[part] = md5;
            res.set_header("ETag", "\"" + md5 + "\"");
            res.status = 200;
        }
    } else if (req.method == "PUT") {
        // The body was written in full before this, so the rename puts a finished file in place of
        // the old object rather than filling it bit by bit.
        fs::rename(bodyFile, objectPath, ec);
        cleanup.p.clear();
        std::ofstream(objectPath.string() + ".etag") << md5;
        res.set_header("ETag", "\"" + md5 + "\"");
        res.status = ec ? 500 : 200;
    } else if (req.method == "POST" && Param(t, "uploads")) {
        std::lock_guard lock(m_mutex);
        // Drawn under the lock, so two uploads started at once get different ids.
        std::string id = "upload-" + std::to_string(m_nextUpload++);
        m_uploads[id] = {t.bucket, t.key, {}};
        res.set_content(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitiateMultipartUploadResult><Bucket>" +
                XmlEscape(t.bucket) + "</Bucket><Key>" + XmlEscape(t.key) + "</Key><UploadId>" + id +
                "</UploadId></InitiateMultipartUploadResult>",
            "application/xml");
    } else if (req.method == "POST" && uploadId) {
        std::string xml;
        {
            std::ifstream in(bodyFile, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            xml = s.str();
        }
        std::lock_guard lock(m_mutex);
        auto up = m_uploads.find(*uploadId);
        if (up == m_uploads.end() || up->second.bucket != t.bucket || up->second.key != t.key) {
            Error(res, 404, "NoSuchUpload", "The specified upload does not exist.", resource);
            return finish();
        }
        std::vector<std::pair<int, std::string>> parts;
        // XmlTag moves from past the part it has read, and the loop ends when it finds no further
        // one.
        for (size_t from = 0;;) {
            std::string part = XmlTag(xml, "Part", from);
            if (part.empty())
                break;
            // The two searches have their own positions, so the number and the ETag may come in
            // either order within a part.
            size_t p = 0, q = 0;
            std::string number = XmlTag(part, "PartNumber", p);
            std::string etag = XmlTag(part, "ETag", q);
            // Clients may send the ETag's quotes plain or escaped, while the stored value has
            // none, so both kinds are removed before comparing.
            for (const char* quote : {"\"", "&quot;"})
                for (size_t at; (at = etag.find(quote)) != std::string::npos;)
                    etag.erase(at, std::strlen(quote));
            parts.emplace_back(std::atoi(number.c_str()), etag);
        }
        if (parts.empty()) {
            Error(res, 400, "MalformedXML", "The XML you provided was not well-formed.", resource);
            return finish();
        }
        std::string md5s;
        for (size_t i = 0; i < parts.size(); ++i) {
            // A listed part has to be stored with the same ETag. Past this check the text is known
            // to be the 32 hex digits of an MD5, which the loop over k relies on.
            auto known = up->second.etags.find(parts[i].first);
            if (known == up->second.etags.end() || known->second != parts[i].second) {
                Error(res, 400, "InvalidPart", "One or more of the specified parts could not be found.",
                      resource);
                return finish();
            }
            // The numbers have to rise strictly, so a repeated part such as 1, 2, 2 is refused
            // too. Gaps are allowed.
            if (i > 0 && parts[i].first <= parts[i - 1].first) {
                Error(res, 400, "InvalidPartOrder", "The list of parts was not in ascending order.",
                      resource);
                return finish();
            }
            auto size =
                fs::file_size(m_folder / "parts" / (*uploadId + "-" + std::to_string(parts[i].first)), ec);
            // Parts before the last need at least 5 << 20 = 5242880 bytes; the last may be
            // shorter.
            if (i + 1 < parts.size() && size < (5u << 20)) {
                Error(res, 400, "EntityTooSmall",
                      "Your proposed upload is smaller than the minimum allowed size", resource);
                return finish();
            }
            // Turns the 32 hex digits back into 16 raw bytes, since the combined ETag is taken
            // over the raw digests: "a0" becomes the byte 160.
            for (size_t k = 0; k < 32; k += 2)
                md5s += static_cast<char>(FromHex(parts[i].second[k]) * 16 + FromHex(parts[i].second[k + 1]));
        }
        {
            // The whole list has been checked by now, so a refused completion leaves an existing
            // object and the upload's parts untouched and the client can try again.
            std::ofstream out(objectPath, std::ios::binary | std::ios::trunc);
            for (const auto& [n, etag] : parts) {
                std::ifstream in(m_folder / "parts" / (*uploadId + "-" + std::to_string(n)),
                                 std::ios::binary);
                out << in.rdbuf();
            }
        }
        // Goes through the recorded parts rather than the listed ones, so parts that were uploaded
        // but left out of the list are removed as well.
        for (const auto& [n, etag] : up->second.etags)
            fs::remove(m_folder / "parts" / (*uploadId + "-" + std::to_string(n)), ec);
        // Ends the life of up, so it has to come after the loop that reads its parts.
        m_uploads.erase(up);
        // The ETag is the MD5 of the joined part digests, a dash and the number of parts, so three
        // parts end in "-3". It is not the MD5 of the object's bytes.
        std::string etag = Md5HexOf(md5s) + "-" + std::to_string(parts.size());
        std::ofstream(objectPath.string() + ".etag") << etag;
        res.set_content(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CompleteMultipartUploadResult><Bucket>" +
                XmlEscape(t.bucket) + "</Bucket><Key>" + XmlEscape(t.key) + "</Key><ETag>\"" + etag +
                "\"</ETag></CompleteMultipartUploadResult>",
            "application/xml");
    } else if (req.method == "DELETE" && uploadId) {
        std::lock_guard lock(m_mutex);
        // Aborting drops the stored parts along with the entry, so a second abort of the same id
        // gets NoSuchUpload.
        if (auto up = m_uploads.find(*uploadId); up != m_uploads.end()) {
            for (const auto& [n, etag] : up->second.etags)
                fs::remove(m_folder / "parts" / (*uploadId + "-" + std::to_string(n)), ec);
            m_uploads.erase(up);
            res.status = 204;
        } else {
            Error(res, 404, "NoSuchUpload", "The specified upload does not exist.", resource);
        }
    } else if (req.method == "DELETE") {
        // Deleting an object that does not exist also answers 204, as S3 does, so a repeated
        // delete succeeds.
        fs::remove(objectPath, ec);
        fs::remove(objectPath.string() + ".etag", ec);
        res.status = 204;
    } else if (req.method == "GET" || req.method == "HEAD") {
        // Asking for the size also tests whether the object exists: a missing file sets the error
        // code.
        auto size = fs::file_size(objectPath, ec);
        if (ec) {
            Error(res, 404, "NoSuchKey", "The specified key does not exist.", resource);
            return finish();
        }
        std::string etag;
        // Without a stored ETag the text stays empty, and the ETag header is left out further
        // down.
        if (std::ifstream tag(objectPath.string() + ".etag"); tag)
            tag >> etag;
        // A reader that resumes asks for the version it began with.
        if (std::string match = req.get_header_value("If-Match");
            !match.empty() && match != "*" && match != "\"" + etag + "\"" && match != etag) {
            Error(res, 412, "PreconditionFailed",
                  "At least one of the pre-conditions you specified did not hold", resource);
            return finish();
        }
        // Both ends are inclusive. An empty object is handled apart because 0 - 1 would wrap to a
        // huge number.
        uint64_t first = 0, last = size ? size - 1 : 0;
        std::string range = req.get_header_value("Range");
        // The library has parsed the Range header itself and would cut the body a second time, so
        // its list is cleared and the range is worked out here.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (range.rfind("bytes=", 0) == 0) {
            std::string spec = range.substr(6);
            auto dash = spec.find('-');
            // A range that gives no first byte, such as "bytes=-500", is answered with 416.
            if (dash == std::string::npos || dash == 0) {
                Error(res, 416, "InvalidRange", "The requested range is not satisfiable", resource);
                return finish();
            }
            first = std::stoull(spec.substr(0, dash));
            // For an object of 100 bytes, "bytes=10-" keeps the end at 99 and "bytes=10-500" is
            // cut to 99; both send 90 bytes as "bytes 10-99/100".
            if (dash + 1 < spec.size())
                last = std::min<uint64_t>(std::stoull(spec.substr(dash + 1)), size - 1);
            // For an empty object this holds for every start, so a range on it gets 416 whatever
            // the wrapped end above came to.
            if (first >= size || last < first) {
                Error(res, 416, "InvalidRange", "The requested range is not satisfiable", resource);
                return finish();
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                "/" + std::to_string(size));
        } else {
            res.status = 200;
        }
        res.set_header("Accept-Ranges", "bytes");
        {
            // File times use their own clock, so the time is converted to the system clock before
            // it can be written as the GMT date HTTP expects.
            auto mtime = std::chrono::file_clock::to_sys(fs::last_write_time(objectPath, ec));
            std::time_t tt = Clock::to_time_t(std::chrono::time_point_cast<Clock::duration>(mtime));
            std::tm tm{};
            gmtime_r(&tt, &tm);
            char date[40];
            std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
            res.set_header("Last-Modified", date);
        }
        if (!etag.empty())
            res.set_header("ETag", "\"" + etag + "\"");
        // Both ends count, so the range 0-0 is one byte long.
        uint64_t length = size ? last - first + 1 : 0;
        // The library sends a body of unknown length (chunked, no Content-Length) for a provider of 0 bytes.
        if (length == 0) {
            res.set_content("", "application/octet-stream");
            return finish();
        }
        // The provider runs after Handle has returned, so it captures its own copy of the path.
        // The log line is written before the body goes out and says nothing of whether it arrived.
        auto path = objectPath;
        // paced bodies go in small steps, so their progress moves smoothly
        size_t step = m_rate.load() ? 64 << 10 : 1 << 20;
        res.set_content_provider(
            static_cast<size_t>(length), "application/octet-stream",
            [this, path, first, step](size_t offset, size_t want, httplib::DataSink& sink) {
                // Opens the file anew for each step, so nothing has to be kept between calls. The
                // offset counts from the start of the range, hence the added first.
                std::ifstream in(path, std::ios::binary);
                in.seekg(static_cast<std::streamoff>(first + offset));
                // The library may ask for the whole remainder, so the step bounds the memory used
                // at a time: 65536 bytes when paced, 1048576 otherwise.
                std::string buf(std::min(want, step), '\0');
                in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
                // Nothing to read means the file was removed or shortened meanwhile. Returning
                // false ends the transfer, since the promised length can no longer be met.
                if (in.gcount() <= 0)
                    return false;
                Pace(static_cast<size_t>(in.gcount()));
                sink.write(buf.data(), static_cast<size_t>(in.gcount()));
                return true;
            });
    } else {
        // What gets here is a POST on an object that neither starts nor completes an upload.
        Error(res, 405, "MethodNotAllowed", "The specified method is not allowed against this resource.",
              resource);
    }
    finish();
}

} // namespace vidro::testing

// An S3 object store on a loopback port, strict the way the real ones are: every request's Signature
// Version 4 (header or presigned address), the credentials' expiry and session token are checked, and a
// multipart upload's parts and completion are kept and checked. Objects and parts live as files in a
// folder. Faults can be set: a status for some part uploads, a delay per request. The tests and the demo
// server both run it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace vidro::testing {

class LoopbackObjectStore final {
public:
    using Clock = std::chrono::system_clock;

    explicit LoopbackObjectStore(std::filesystem::path folder, std::string region = "us-east-1");
    ~LoopbackObjectStore();

    // Listens on 127.0.0.1 (port 0: a free one) on a thread of its own; the port, or -1.
    int Start(int port = 0);
    void Stop();
    std::string endpoint() const; // "http://127.0.0.1:PORT"
    const std::string& region() const { return m_region; }

    void CreateBucket(const std::string& name, bool publicRead = false);
    // A key pair the store accepts until expiry; a non-empty token must come with each request.
    void AddCredentials(const std::string& accessKeyId, const std::string& secret, const std::string& token,
                        Clock::time_point expiry);
    void ExpireCredentials(const std::string& accessKeyId);

    // The next `times` uploads of that part number answer `status` (and store nothing).
    void FailPart(int partNumber, int status, int times = 1);
    // Every request waits this long before it is answered.
    void SetDelay(std::chrono::milliseconds delay) { m_delayMs = delay.count(); }
    // Bodies move at most this many bytes a second, both ways (0: as fast as they can), so a transfer is
    // seen under way.
    void SetRate(long long bytesPerSecond) { m_rate = bytesPerSecond; }

    std::optional<std::string> Object(const std::string& bucket, const std::string& key) const;
    // Stores an object as a PUT would (its digest as its entity tag).
    void PutObject(const std::string& bucket, const std::string& key, const std::string& bytes);
    std::filesystem::path ObjectPath(const std::string& bucket, const std::string& key) const;
    int uploadsInProgress() const;
    // "METHOD /path?query -> status", in order.
    std::vector<std::string> log() const;
    int Count(const std::string& method, const std::string& what) const;

private:
    struct Credential {
        std::string secret, token;
        Clock::time_point expiry;
    };
    struct Upload {
        std::string bucket, key;
        std::map<int, std::string> etags; // part -> md5 hex
    };
    struct Verdict {
        int status{0};
        std::string code, message;
    };

    void Handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);
    // Waits as long as n bytes take at the set rate.
    void Pace(size_t n) const;
    Verdict CheckAuth(const httplib::Request& req, const std::string& bucket, const std::string& payloadHash,
                      bool& presigned) const;
    void Error(httplib::Response& res, int status, const std::string& code, const std::string& message,
               const std::string& resource) const;
    std::filesystem::path BucketDir(const std::string& bucket) const;
    void Log(const httplib::Request& req, int status);

    std::filesystem::path m_folder;
    std::string m_region;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port{-1};
    std::atomic<long long> m_delayMs{0};
    std::atomic<long long> m_rate{0};
    std::atomic<long long> m_requestCounter{0};

    mutable std::recursive_mutex m_mutex;  // the log is written while a request holds it
    std::map<std::string, bool> m_buckets; // name -> public read
    std::map<std::string, Credential> m_credentials;
    std::map<std::string, Upload> m_uploads;
    std::map<int, std::pair<int, int>> m_partFaults; // part -> (status, times left)
    std::vector<std::string> m_log;
    int m_nextUpload{1};
};

} // namespace vidro::testing

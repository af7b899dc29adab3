// Object storage with the temporary credentials the server issues (Amazon S3, and Alibaba Cloud OSS
// through its S3-compatible requests): put from a stream with progress, presigned PUT, resumable multipart
// upload with a checkpoint folder, an object's length and tag, ranged get into a file.
// Every operation blocks until the transfer ends, so callers run them on a worker thread; progress is
// reported on that thread. Nothing here logs a secret key or a session token.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace platform {

struct StorageCredentials {
    // "host[:port]" (https) or a full "http(s)://host[:port]" address. Path-style addresses are used for
    // IP addresses and "localhost", virtual-hosted ones (bucket.host) otherwise.
    std::string endpoint;
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken; // empty for long-term keys
    // Empty: taken from the endpoint ("oss-cn-hangzhou.aliyuncs.com", "s3.eu-west-1.amazonaws.com"), else
    // "us-east-1".
    std::string region;
};

struct StorageError {
    enum class Kind {
        None,
        Service,   // the store answered with an error (status, code, message, request id, host id)
        Transport, // no answer: refused, time-out, broken connection
        File,      // a local file could not be read or written
        Cancelled,
        Invalid, // bad arguments (empty bucket or key, a range that makes no sense)
    };
    Kind kind{Kind::None};
    int status{0};
    std::string code;
    std::string message;
    std::string requestId;
    std::string hostId;
    std::string text; // a description of a non-service error

    bool ok() const { return kind == Kind::None; }
    // The temporary credentials ran out: fetch new ones and go on.
    bool expiredToken() const { return kind == Kind::Service && code == "ExpiredToken"; }
    // The object is not the one an If-Match named any more.
    bool changed() const { return kind == Kind::Service && status == 412; }
    // One line for a log or a developer; never holds a credential.
    std::string Describe() const;
};

// What the caller hands to one transfer.
struct StorageTransfer {
    // Bytes stored so far and the total, on the worker thread; a resumed upload starts at what was
    // already stored.
    std::function<void(int64_t transferred, int64_t total)> onProgress;
    // Set from any thread: the transfer ends soon with Kind::Cancelled (a multipart upload keeps its
    // checkpoint, so a later call with the same file goes on from there).
    std::shared_ptr<std::atomic<bool>> cancel;
    // Reads only: the object must still have this entity tag, else the read fails with status 412, so that
    // a resumed download never joins two versions of an object.
    std::string ifMatch;
};

// What the store says of an object.
struct StorageObjectInfo {
    int64_t size{-1};
    std::string etag; // without quotes
};

struct StorageOptions {
    int64_t partSize{5 << 20}; // multipart parts; the stores' minimum for all but the last
    int retries{4};            // a 5xx answer or a broken transfer is tried again this often
    double retryDelay{0.2};    // seconds before the first retry, doubled after each
    double connectTimeout{10};
    // A transfer that moves less than one byte a second for this long counts as broken; a slow store
    // that keeps moving is waited for.
    double stallTimeout{30};
    std::string caFile; // extra trust anchors (PEM), for a private store
};

class ObjectStorage {
public:
    virtual ~ObjectStorage() = default;

    // Replaces the credentials for the next requests (after an expired token); a multipart upload in a
    // checkpoint goes on with the new ones.
    virtual void SetCredentials(StorageCredentials credentials) = 0;

    // Reads the stream to its end as the object's body (one request).
    virtual StorageError PutObject(const std::string& bucket, const std::string& key, std::istream& data,
                                   const StorageTransfer& transfer = {}) = 0;
    // An address that lets anyone holding it PUT that object until it expires.
    virtual std::string PresignPut(const std::string& bucket, const std::string& key,
                                   int expiresSeconds = 3600) = 0;
    virtual StorageError PutFileToUrl(const std::string& url, const std::string& filePath,
                                      const StorageTransfer& transfer = {}) = 0;
    // Multipart upload in parts of StorageOptions::partSize. The parts stored so far are kept in a file in
    // checkpointFolder, so a call after a kill, a cancel or a failure with the same bucket, key and
    // unchanged file sends only the parts still missing; the checkpoint goes when the object is complete.
    virtual StorageError ResumableUpload(const std::string& bucket, const std::string& key,
                                         const std::string& filePath, const std::string& checkpointFolder,
                                         const StorageTransfer& transfer = {}) = 0;
    // The object's length and entity tag, without its body.
    virtual StorageError HeadObject(const std::string& bucket, const std::string& key,
                                    StorageObjectInfo& info) = 0;
    // Bytes first..last of the object (last < 0: to its end) into filePath; append adds them to the
    // file's end (to resume), else the file is replaced. Nothing is written on an error answer.
    virtual StorageError GetObjectRange(const std::string& bucket, const std::string& key, int64_t first,
                                        int64_t last, const std::string& filePath, bool append = false,
                                        const StorageTransfer& transfer = {}) = 0;
};

// The client on libcurl, signing with AWS Signature Version 4.
std::unique_ptr<ObjectStorage> CreateS3ObjectStorage(StorageCredentials credentials,
                                                     StorageOptions options = {});

} // namespace platform

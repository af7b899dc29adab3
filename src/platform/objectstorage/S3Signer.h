// AWS Signature Version 4 for the S3 dialect: canonical request, string to sign, the Authorization
// header and presigned addresses.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::s3 {

// RFC 3986 encoding as S3 wants it; '/' stays when keepSlash (object paths).
std::string UriEncode(std::string_view text, bool keepSlash);

struct SignInput {
    std::string method;
    std::string host;                                       // as sent in the Host header
    std::string path;                                       // already encoded
    std::vector<std::pair<std::string, std::string>> query; // raw (not encoded) names and values
    std::map<std::string, std::string> headers;             // lower-case names, signed
    std::string payloadHash;                                // hex SHA-256 or "UNSIGNED-PAYLOAD"
    std::string accessKeyId;
    std::string secret;
    std::string region;
    std::time_t now{0};
};

std::string AmzDate(std::time_t t); // 20260101T120000Z
inline std::string ToHexEmptyHash() {
    return "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
}
std::string CanonicalQuery(const std::vector<std::pair<std::string, std::string>>& query);
// The Authorization header's value; adds x-amz-date to input.headers first (and so to what is signed).
std::string Authorization(SignInput& input);
// Adds the presigning keys and the signature to input.query; returns the full query string.
std::string PresignQuery(SignInput& input, int expiresSeconds, const std::string& securityToken);

} // namespace platform::s3

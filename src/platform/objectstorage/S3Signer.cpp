/*
 * Signs S3 requests with AWS Signature Version 4, either as a header value or as a query string.
 * Authorization and PresignQuery first write the fields to be signed into the caller's SignInput,
 * then pass it to Signature, which hashes the canonical request and signs the result with a
 * derived key. Both therefore leave the input changed, and the request sent must match it.
 * Timestamp, scope and key date all come from the input's now, so they agree.
 */
#include "platform/objectstorage/S3Signer.h"

#include "platform/Crypto.h"

#include <algorithm>
#include <cstdio>

namespace platform::s3 {

std::string UriEncode(std::string_view text, bool keepSlash) {
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned matters: a negative char would widen to int and print as FFFFFFC3 rather than C3.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || (keepSlash && c == '/');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Holds '%', two hex digits and the terminator; a space becomes %20.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string AmzDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[20];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string CanonicalQuery(const std::vector<std::pair<std::string, std::string>>& query) {
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [k, v] : query)
        encoded.emplace_back(UriEncode(k, false), UriEncode(v, false));
    // Sorting follows encoding because escapes change the order: ":" sorts after "0" raw, but its
    // "%3A" sorts before it. Equal names are ordered by value, and duplicates stay.
    std::sort(encoded.begin(), encoded.end());
    std::string out;
    for (const auto& [k, v] : encoded) {
        if (!out.empty())
            out += '&';
        out += k + "=" + v;
    }
    return out;
}

namespace signing {

using namespace platform::crypto;

std::string Scope(const SignInput& in) {
    return AmzDate(in.now).substr(0, 8) + "/" + in.region + "/s3/aws4_request";
}

// Joins names in map order, the same order Signature uses for the header lines, e.g.
// "host;x-amz-date".
std::string SignedHeaders(const SignInput& in) {
    std::string out;
    for (const auto& [name, value] : in.headers)
        out += (out.empty() ? "" : ";") + name;
    return out;
}

std::string Signature(const SignInput& in) {
    std::string canonical = in.method + "\n" + in.path + "\n" + CanonicalQuery(in.query) + "\n";
    for (const auto& [name, value] : in.headers)
        canonical += name + ":" + value + "\n";
    canonical += "\n" + SignedHeaders(in) + "\n" + in.payloadHash;
    std::string toSign =
        "AWS4-HMAC-SHA256\n" + AmzDate(in.now) + "\n" + Scope(in) + "\n" + ToHex(Sha256(canonical));
    // Each HMAC result keys the next, binding the key to one day, region and service.
    std::string key = HmacSha256("AWS4" + in.secret, AmzDate(in.now).substr(0, 8));
    key = HmacSha256(key, in.region);
    key = HmacSha256(key, "s3");
    key = HmacSha256(key, "aws4_request");
    return ToHex(HmacSha256(key, toSign));
}

} // namespace signing

using namespace signing;

std::string Authorization(SignInput& in) {
    in.headers["host"] = in.host;
    in.headers["x-amz-date"] = AmzDate(in.now);
    in.headers["x-amz-content-sha256"] = in.payloadHash;
    return "AWS4-HMAC-SHA256 Credential=" + in.accessKeyId + "/" + Scope(in) +
           ", SignedHeaders=" + SignedHeaders(in) + ", Signature=" + Signature(in);
}

std::string PresignQuery(SignInput& in, int expiresSeconds, const std::string& securityToken) {
    // Drops any headers the caller set, so that "host" below names all that is signed.
    in.headers = {{"host", in.host}};
    in.payloadHash = "UNSIGNED-PAYLOAD";
    in.query.emplace_back("X-Amz-Algorithm", "AWS4-HMAC-SHA256");
    in.query.emplace_back("X-Amz-Credential", in.accessKeyId + "/" + Scope(in));
    in.query.emplace_back("X-Amz-Date", AmzDate(in.now));
    in.query.emplace_back("X-Amz-Expires", std::to_string(expiresSeconds));
    in.query.emplace_back("X-Amz-SignedHeaders", "host");
    if (!securityToken.empty())
        in.query.emplace_back("X-Amz-Security-Token", securityToken);
    // Taken once every other parameter is in the query; the signature can't cover itself, so it is
    // appended only to the returned string.
    std::string signature = Signature(in);
    return CanonicalQuery(in.query) + "&X-Amz-Signature=" + signature;
}

} // namespace platform::s3

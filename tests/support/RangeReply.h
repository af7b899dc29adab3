// The answer of a media server to a GET of some bytes: a "Range: bytes=first-last" (or "first-") request
// gets those bytes, the last one clamped to the end, any other (or every one, from a server that ignores
// ranges) the whole body. Sent verbatim, past the HTTP
// library's own range handling, which names a last byte beyond the end of a short body.
#pragma once

#include "support/FakeApiServer.h"

#include <algorithm>
#include <regex>
#include <string>

namespace platform::testing {

inline FakeApiServer::Reply RangeReply(const FakeApiServer::Request& request, const std::string& content,
                                       bool honoursRanges = true,
                                       const std::string& contentType = "video/mp4") {
    FakeApiServer::Reply reply;
    reply.contentType = contentType;
    reply.fault = FakeApiServer::Fault::Verbatim;
    std::smatch m;
    std::string range = request.Header("Range");
    if (honoursRanges && !content.empty() && std::regex_match(range, m, std::regex("bytes=(\\d+)-(\\d*)"))) {
        size_t first = std::stoull(m[1]);
        size_t last = m[2].length() ? std::stoull(m[2]) : content.size() - 1;
        last = std::min(last, content.size() - 1);
        if (first <= last) {
            reply.status = 206;
            reply.body = content.substr(first, last - first + 1);
            reply.headers = {{"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                   "/" + std::to_string(content.size())}};
            return reply;
        }
    }
    reply.body = content;
    return reply;
}

} // namespace platform::testing

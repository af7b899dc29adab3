// Cache keys of local album items: a video's cover is named after the video, a photo after itself, with
// an optional size suffix standing before the file name.
#pragma once

#include <string>

namespace vr {

class YQURLExtension final {
public:
    static constexpr int kPhoto = 16;

    static std::string GetVideoCacheUrl(const std::string& path, int mediaType, const std::string& suffix);
};

} // namespace vr

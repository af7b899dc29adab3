// Addresses of pictures at the size a screen needs: pre-made poster sizes of covers, and the object
// storage's scaling query for other pictures and head images.
#pragma once

#include <string>

namespace vr {

class ZAVCommonImageUnit final {
public:
    enum class ImageSizeEnum { SMALL = 0, MID = 1, BIG = 2 };

    static std::string GetCoverUrl(const std::string& url, ImageSizeEnum size);
    static std::string GetImageUrl(const std::string& url, ImageSizeEnum size);
    static std::string GetHeadImageUrl(const std::string& url, ImageSizeEnum size);
};

} // namespace vr

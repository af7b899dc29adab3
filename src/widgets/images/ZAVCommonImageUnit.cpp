/*
 * Rewrites a picture's address as text: covers get another file name, while other pictures and
 * head images get a query parameter whose value is picked from a table by size.
 */
#include "widgets/images/ZAVCommonImageUnit.h"

#include <array>

namespace vr {

namespace {

// An address with a query of its own keeps it: the scaling parameter joins it.
std::string WithResize(const std::string& url, const char* parameters) {
    const char* join = url.find('?') == std::string::npos ? "?" : "&";
    return url + join + "x-oss-process=image/resize," + parameters;
}

// The parameters of a size; other values get none.
const char* Pick(ZAVCommonImageUnit::ImageSizeEnum size, std::array<const char*, 3> bySize) {
    auto i = static_cast<int>(size);
    return i >= 0 && i < 3 ? bySize[size_t(i)] : "";
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not matched again.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string ZAVCommonImageUnit::GetCoverUrl(const std::string& url, ImageSizeEnum size) {
    // For SMALL "a_poster.jpg" becomes "a_poster_small_.jpg"; MID, or an address without the
    // marker, comes back unchanged.
    switch (size) {
    case ImageSizeEnum::SMALL:
        return ReplaceAll(url, "_poster.", "_poster_small_.");
    case ImageSizeEnum::BIG:
        return ReplaceAll(url, "_poster.", "_poster_large_.");
    default:
        return url;
    }
}

std::string ZAVCommonImageUnit::GetImageUrl(const std::string& url, ImageSizeEnum size) {
    // For SMALL "p.jpg" gains "?x-oss-process=image/resize,h_200,w_300"; "p.jpg?v=1" gains the
    // same behind "&".
    return WithResize(url, Pick(size, {"h_200,w_300", "h_400,w_600", "h_600,w_900"}));
}

std::string ZAVCommonImageUnit::GetHeadImageUrl(const std::string& url, ImageSizeEnum size) {
    return WithResize(url, Pick(size, {"h_60,m_lfit", "h_80,m_lfit", "h_100,m_lfit"}));
}

} // namespace vr

// One entry of the phone's gallery as the gallery reader lists it.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

// Holds one gallery entry as plain values, and pairs each member with its JSON name in Fields()
// for the record mapper.
struct UAlbumInfo {
    // Values of mediaType. The album grid tests only for kPhoto and treats every other value as a
    // video.
    static constexpr std::int32_t kPhoto = 16;
    static constexpr std::int32_t kVideo = 256;

    std::string id;
    std::string name;
    std::string url;
    std::int32_t addDate{0};
    std::string path;
    std::string imageArray;
    std::int32_t duration{0}; // milliseconds
    std::int32_t mediaType{0};
    std::int32_t width{0};
    std::int32_t height{0};

    static constexpr auto Fields() {
        using U = UAlbumInfo;
        // A new member needs a line here as well, or the mapping does not know it. The quoted
        // names are the JSON keys, so they must stay when a member is renamed.
        return std::tuple{Field("id", &U::id),
                          Field("name", &U::name),
                          Field("url", &U::url),
                          Field("addDate", &U::addDate),
                          Field("path", &U::path),
                          Field("imageArray", &U::imageArray),
                          Field("duration", &U::duration),
                          Field("mediaType", &U::mediaType),
                          Field("width", &U::width),
                          Field("height", &U::height)};
    }
    friend bool operator==(const UAlbumInfo&, const UAlbumInfo&) = default;
};

} // namespace vr

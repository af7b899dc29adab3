/*
 * Builds the key by editing the path as text: the photo "a/b.jpg" with the suffix "s_" becomes
 * "a/s_b.jpg".
 */
#include "widgets/images/YQURLExtension.h"

namespace vr {

std::string YQURLExtension::GetVideoCacheUrl(const std::string& path, int mediaType,
                                             const std::string& suffix) {
    if (mediaType != kPhoto)
        return path + ".png";
    if (suffix.empty())
        return path;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string rest = path;
    // A path ending in a slash has an empty name, which find would match endlessly.
    if (!name.empty())
        for (size_t at; (at = rest.find(name)) != std::string::npos;)
            rest.erase(at, name.size());
    return rest + suffix + name;
}

} // namespace vr

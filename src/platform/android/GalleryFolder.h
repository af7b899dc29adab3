// The desktop's stand-in for the phone gallery: the videos and photos of one folder (and its subfolders),
// listed as the plug-in's gallery reader lists them. Sizes and lengths are read from the files' headers
// (FFmpeg for videos, the PNG and JPEG headers for photos); a file that cannot be read is left out with
// one log line.
#pragma once

#include <string>

namespace platform {

// A JSON array of gallery entries {"id", "name", "url", "addDate", "path", "imageArray", "duration",
// "mediaType", "width", "height"}; photos (16) only when asked, videos (256) always. A missing folder
// lists nothing.
std::string ListGalleryFolder(const std::string& folder, bool withPhotos);

} // namespace platform

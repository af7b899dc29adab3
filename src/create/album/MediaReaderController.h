// The phone gallery as the app's plug-in reads it: blocking calls that answer JSON arrays of entries.
#pragma once

#include <string>

namespace vr {

class MediaReaderController final {
public:
    static MediaReaderController& Instance();

    // The phone's videos.
    std::string getAlbumVideos();
    // Its videos and photos.
    std::string getAlbums();

    // The last text the plug-in answered.
    std::string ListAllVideo;
};

} // namespace vr

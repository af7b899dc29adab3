/*
 * Passes gallery reads to the Android plug-in through one shared reader; both calls overwrite the
 * same ListAllVideo, so it holds whichever answer came last.
 */
#include "create/album/MediaReaderController.h"

#include "platform/Services.h"

namespace vr {

MediaReaderController& MediaReaderController::Instance() {
    static MediaReaderController reader;
    return reader;
}

std::string MediaReaderController::getAlbumVideos() {
    ListAllVideo = platform::Services::androidPlugin().GetAllVideo();
    return ListAllVideo;
}

std::string MediaReaderController::getAlbums() {
    ListAllVideo = platform::Services::androidPlugin().GetAlbums();
    return ListAllVideo;
}

} // namespace vr

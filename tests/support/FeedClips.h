// The demo feed's clips (one per video type, every eye marked and numbered: left red, right blue, mono
// green), made once per build folder by the demo server's own script.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vr::testing {

// The clip's path ("lr180" gives .../lr180.mp4); fails the test when the ffmpeg tool cannot make them.
inline std::string FeedClip(const std::string& name) {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "feed-clips";
        std::string cmd = std::string(VIDRO_RESOURCES) + "/../devserver/make_feed_clips.sh \"" +
                          dir.string() + "\" >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            ADD_FAILURE() << "the ffmpeg tool could not make the feed's clips: " << cmd;
        return dir;
    }();
    return (folder / (name + ".mp4")).string();
}

} // namespace vr::testing

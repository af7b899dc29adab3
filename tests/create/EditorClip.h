// A 6 s clip of 320x240 at 25 frames a second with a key frame every second, made once by the ffmpeg tool
// in the build folder. Each test file names its own, so programs running side by side never write one file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace createtest {

inline std::string MakeEditorClip(const std::string& fileName) {
    std::filesystem::path dir = std::filesystem::path(VIDRO_BUILD_DIR) / "editor-fixtures";
    std::filesystem::create_directories(dir);
    std::filesystem::path clip = dir / fileName;
    if (!std::filesystem::exists(clip))
        std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=s=320x240:r=25:d=6 -c:v libx264 -g 25 "
                     "-pix_fmt yuv420p \"" +
                     clip.string() + "\"")
                        .c_str());
    return clip.string();
}

} // namespace createtest

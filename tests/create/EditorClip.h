// Media fixtures made once by the ffmpeg tool in the build folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace createtest {

// Each suite of a test file runs as a process of its own under ctest, so several may make one file at once:
// it is written under a name of the process's own and renamed into place, never opened half made.
inline std::string MadeByFfmpeg(const std::filesystem::path& dir, const std::string& fileName,
                                const std::string& ffmpegArgs) {
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / fileName;
    if (!std::filesystem::exists(file)) {
        std::filesystem::path part = dir / (fileName + "." + std::to_string(getpid()) +
                                            std::filesystem::path(fileName).extension().string());
        if (std::system(("ffmpeg -v error -y " + ffmpegArgs + " \"" + part.string() + "\"").c_str()) == 0)
            std::filesystem::rename(part, file);
    }
    return file.string();
}

// A 6 s clip of 320x240 at 25 frames a second with a key frame every second.
inline std::string MakeEditorClip(const std::string& fileName) {
    return MadeByFfmpeg(std::filesystem::path(VIDRO_BUILD_DIR) / "editor-fixtures", fileName,
                        "-f lavfi -i testsrc2=s=320x240:r=25:d=6 -c:v libx264 -g 25 -pix_fmt yuv420p");
}

} // namespace createtest

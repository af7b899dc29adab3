/*
 * Makes test clips by running the ffmpeg tool and reads back the number drawn into a decoded
 * frame. ClipPath either runs a recipe from SpecOf or derives a damaged file from the H264 clip,
 * and returns a path in a folder under the build directory. Encoded clips are kept there and
 * reused, while the damaged ones are written again at each call. FrameNumberOf depends on the
 * column layout that kNumbered draws, so the two must change together.
 */
#include "Clips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vidtest {

namespace {

// Column floor(X/20) shows one bit of frame number N: at X=45 (column 2) in frame 5, floor(5/4) is
// odd, so luma is 235, else 16. The escaped commas stay inside the expression instead of ending
// the filter.
const char* kNumbered = "nullsrc=s=160x96:r=25:d=2,format=yuv420p,"
                        "geq=lum='if(mod(floor(N/pow(2\\,floor(X/20)))\\,2)\\,235\\,16)':cb=128:cr=128";

struct Spec {
    const char* name;
    std::string args;
};

Spec SpecOf(Clip c) {
    const std::string numbered = std::string("-f lavfi -i \"") + kNumbered + "\" ";
    const std::string tone = "-f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=2\" ";
    const std::string x264 = "-c:v libx264 -preset ultrafast -qp 10 -g 10 -pix_fmt yuv420p ";
    const std::string mpeg4 = "-c:v mpeg4 -q:v 2 -g 10 ";
    const std::string aac = "-c:a aac -b:a 64k -shortest ";
    switch (c) {
    case Clip::H264:
        return {"h264.mp4", numbered + x264 + "-movflags +faststart"};
    case Clip::H264Aac:
        return {"h264_aac.mp4", numbered + tone + x264 + aac + "-movflags +faststart"};
    case Clip::Mpeg4:
        return {"mpeg4.mp4", numbered + mpeg4};
    case Clip::Mpeg4Aac:
        return {"mpeg4_aac.mp4", numbered + tone + mpeg4 + aac};
    case Clip::Stereo:
        // Carries no frame number: the left half has luma 60, the right 200, for 25 frames.
        return {"stereo.mp4", "-f lavfi -i \"nullsrc=s=256x128:r=25:d=1,format=yuv420p,"
                              "geq=lum='if(lt(X\\,W/2)\\,60\\,200)':cb=128:cr=128\" " +
                                  x264};
    case Clip::Big:
        return {"big_720p.mp4", "-f lavfi -i \"testsrc2=s=1280x720:r=30:d=10\" -f lavfi -i "
                                "\"sine=frequency=440:sample_rate=48000:duration=10\" "
                                "-c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac -shortest"};
    // ClipPath handles the derived clips itself, so they don't get here.
    default:
        return {"", ""};
    }
}

std::string Folder() {
    auto dir = std::filesystem::path(VIDRO_BUILD_DIR) / "video-fixtures";
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool Run(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

std::recursive_mutex g_mutex;

} // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ClipPath(Clip clip) {
    std::lock_guard lock(g_mutex); // derived clips ask for their source inside
    std::string dir = Folder();
    auto made = [&](const std::string& path, const std::string& cmd) {
        // An existing file is taken as it is, so a changed recipe shows only once the old clip is
        // deleted.
        if (std::filesystem::exists(path))
            return path;
        // Made beside and renamed, so parallel test programs never read half a clip.
        std::string tmp =
            path + ".tmp" + std::to_string(::getpid()) + std::filesystem::path(path).extension().string();
        // The temporary name keeps the extension because ffmpeg picks the container by it.
        if (!Run(cmd + " \"" + tmp + "\"")) {
            ADD_FAILURE() << "the ffmpeg tool failed: " << cmd;
            return path;
        }
        std::filesystem::rename(tmp, path);
        return path;
    };
    switch (clip) {
    case Clip::NotMedia: {
        std::string path = dir + "/not_media.mp4";
        std::ofstream(path) << "this is a text file that only claims to be a video\n";
        return path;
    }
    case Clip::Truncated: {
        std::string path = dir + "/truncated.mp4";
        std::string whole = ReadFile(ClipPath(Clip::H264));
        // Keeps the first 60%; faststart put the index at the front, so the cut takes media data.
        std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() * 6 / 10);
        return path;
    }
    case Clip::UnknownCodec: {
        // The stream's four-character code, in the header, changed to one no decoder knows.
        std::string path = dir + "/unknown_codec.avi";
        std::string avi = ReadFile(made(dir + "/h264.avi", "ffmpeg -nostdin -y -loglevel error -i \"" +
                                                               ClipPath(Clip::H264) + "\" -c:v copy"));
        // The replacement is equally long, so sizes and offsets in the file still hold.
        for (size_t at = avi.find("avc1"); at != std::string::npos && at < 4096; at = avi.find("avc1", at))
            avi.replace(at, 4, "ZZZZ");
        std::ofstream(path, std::ios::binary) << avi;
        return path;
    }
    default: {
        Spec s = SpecOf(clip);
        return made(dir + "/" + s.name, "ffmpeg -nostdin -y -loglevel error " + s.args);
    }
    }
}

// The upper bounds are exclusive and an empty rectangle gives 0; the caller keeps it inside the
// plane.
double MeanLuma(const engine::VideoFrame& f, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            sum += f.Plane(0)[static_cast<size_t>(y) * f.strides[0] + x];
    return n ? sum / n : 0;
}

int FrameNumberOf(const engine::VideoFrame& f) {
    int n = 0;
    // Samples the middle 8 pixels of each column, away from edges blurred by compression: bit 2
    // reads x 46 to 53.
    for (int bit = 0; bit < 8; ++bit)
        if (MeanLuma(f, bit * 20 + 6, 40, bit * 20 + 14, 56) > 128)
            n |= 1 << bit;
    return n;
}

} // namespace vidtest

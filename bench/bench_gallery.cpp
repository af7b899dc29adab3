// Listing a gallery folder of 5000 files (half photos, half videos) as the desktop's gallery reader does,
// read cold (every header probed) and warm (a second listing of the same folder), beside a bare walk of
// the folder that stats every file and reads its first bytes, in the same run. The goal is the album's:
// a listing of 5000 files within a second.
#include "Harness.h"

#include "engine/core/Engine.h"
#include "platform/android/GalleryFolder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 5000;
constexpr double kGoalMs = 1000;

// Stats every file and reads its first 32 bytes: the least any lister of the folder does.
size_t Walk(const fs::path& folder) {
    size_t seen = 0;
    char head[32];
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        in.read(head, sizeof head);
        seen += e.file_size() > 0 && in.gcount() > 0;
    }
    return seen;
}

} // namespace

int main() {
    bench::Report report;
    engine::Engine engine(std::make_shared<engine::VirtualClock>());
    fs::path root = fs::temp_directory_path() / ("vidro-bench-gallery-" + std::to_string(::getpid()));
    fs::path album = root / "album";
    fs::create_directories(album);
    std::string clip = (root / "clip.mp4").string(), photo = (root / "photo.png").string();
    std::string make =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=320x160:r=10:d=1 -c:v libx264 "
        "-preset ultrafast -pix_fmt yuv420p -movflags +faststart " +
        clip +
        " && ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=640x320 "
        "-frames:v 1 " +
        photo;
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "bench_gallery: the ffmpeg tool could not make the files\n");
        return 1;
    }
    // Links, not copies: 2500 videos cost one clip's space, and each path is probed on its own.
    for (int i = 0; i < kFiles; ++i) {
        fs::path dir = album / ("DCIM" + std::to_string(i / 500));
        fs::create_directories(dir);
        bool video = i % 2 == 0;
        fs::create_hard_link(video ? clip : photo, dir / ((video ? "clip" : "photo") + std::to_string(i) +
                                                          (video ? ".mp4" : ".png")));
    }

    double walkStart = bench::Now();
    size_t walked = Walk(album);
    double walkMs = (bench::Now() - walkStart) * 1000;

    double coldStart = bench::Now();
    std::string cold = platform::ListGalleryFolder(album.string(), true);
    double coldMs = (bench::Now() - coldStart) * 1000;

    double warmStart = bench::Now();
    std::string warm = platform::ListGalleryFolder(album.string(), true);
    double warmMs = (bench::Now() - warmStart) * 1000;

    size_t listed = nlohmann::json::parse(cold).size();
    if (listed != kFiles || walked != kFiles || warm != cold)
        report.Failed("listed " + std::to_string(listed) + " of " + std::to_string(kFiles) +
                      " files (walked " + std::to_string(walked) + ")");
    char line[200];
    std::snprintf(line, sizeof line,
                  "baseline: walking the %d files with a stat and a read of each took %.0f ms", kFiles,
                  walkMs);
    report.Note(line);
    report.Amount("gallery listing of 5000 files, cold", coldMs, bench::AtMost(kGoalMs), "ms");
    report.Amount("gallery listing of 5000 files, warm", warmMs, bench::AtMost(kGoalMs), "ms");
    std::error_code ec;
    fs::remove_all(root, ec);
    return report.Finish();
}

// A 200 MB video file through the player's resumable download and its media cache against the curl tool
// writing the same file from the same loopback server, in the same run. Each side runs in a process of its
// own and writes its file to the same folder; the file is removed after every transfer. Figure: throughput of
// the resumable download at least 0.9x the curl tool's (median of alternating rounds); the media cache's
// throughput on the same file is shown beside it.
#include "ChildProcess.h"
#include "Harness.h"
#include "ServerProcess.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/video/VideoSystem.h"
#include "player/core/FileControllerManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr size_t kSize = 200u << 20;
constexpr int kRounds = 11;
// The same bytes the download asks for: the server answers ranges on its own road.
const std::string kRange = "0-" + std::to_string(kSize - 1);

const std::string& Pattern() {
    static const std::string bytes = [] {
        std::string s(1 << 20, '\0');
        uint32_t x = 2463534242u;
        for (char& c : s) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        return s;
    }();
    return bytes;
}

void Routes(platform::testing::LoopbackHttpServer& http) {
    // The library answers HEAD and byte ranges of a content provider itself.
    http.Get("/video.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("ETag", "\"bench\"");
        res.set_content_provider(kSize, "video/mp4",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const std::string& p = Pattern();
                                     size_t at = offset % p.size();
                                     size_t n = std::min({length, p.size() - at, size_t(256) << 10});
                                     return sink.write(p.data() + at, n);
                                 });
    });
}

// The same file into the player's media cache, as the stream cache asks for the current video; prints
// "bytes seconds status" like the curl tool.
int RunCache(engine::Engine& engine, const std::string& url, const std::string& folder) {
    engine::video::VideoSystem::SetMediaCacheFolder(std::filesystem::path(folder) / "cache");
    auto& cache = engine::video::VideoSystem::mediaCache();
    double start = bench::Now();
    cache.Add(url, {}, {2048});
    while (cache.Status(url) == engine::video::CacheStatus::Caching) {
        engine.Frame(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = bench::Now() - start;
    bool ok = cache.Status(url) == engine::video::CacheStatus::Cached;
    std::error_code ec;
    auto bytes =
        ok ? std::filesystem::file_size(cache.folder() / engine::video::MediaCache::FileNamesOf(url)[1], ec)
           : 0;
    std::printf("%llu %.6f %d\n", static_cast<unsigned long long>(bytes), seconds, ok ? 200 : 0);
    return ok ? 0 : 1;
}

// Our side: one download in a fresh engine with the app's component; prints "bytes seconds status".
int RunOurs(const std::string& mode, const std::string& url, const std::string& folder) {
    engine::Engine engine(std::make_shared<engine::SystemClock>());
    engine::ApplicationConfig cfg;
    cfg.persistentDataPath = folder;
    cfg.configPath = folder;
    engine::Application::Configure(cfg);
    if (mode == "cache")
        return RunCache(engine, url, folder);
    auto* manager = engine::SceneObject::Create("Downloads")->AddComponent<vr::FileControllerManager>();
    bool done = false, ok = false;
    std::string path;
    double start = bench::Now();
    manager->StartDownLoadFile(
        url,
        [&](const std::string& p) {
            done = ok = true;
            path = p;
        },
        [&](const std::string& why) {
            done = true;
            std::fprintf(stderr, "download failed: %s\n", why.c_str());
        });
    // A frame loop turning every millisecond.
    while (!done) {
        engine.Frame(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = bench::Now() - start;
    std::error_code ec;
    auto bytes = ok ? std::filesystem::file_size(path, ec) : 0;
    std::printf("%llu %.6f %d\n", static_cast<unsigned long long>(bytes), seconds, ok ? 200 : 0);
    return ok ? 0 : 1;
}

std::string Exec(const std::vector<std::string>& args) {
    bench::Child c = bench::RunChild(args);
    return c.ok ? c.output : std::string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--ours")
        return RunOurs(argv[2], argv[3], argv[4]);
    // A child started with the wrong arguments must never start children of its own.
    if (std::getenv("VIDRO_BENCH_DOWNLOAD_CHILD")) {
        std::fprintf(stderr, "bench_download: a child was started without its mode\n");
        return 2;
    }
    setenv("VIDRO_BENCH_DOWNLOAD_CHILD", "1", 1);

    bench::ServerProcess server(Routes);
    std::string url = server.Url("/video.mp4");
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "download-bench";
    bench::Report report;
    report.WatchListener(server.port(), "the benchmark's server");
    std::vector<double> ours, cached, curl;
    auto clean = [&] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    };
    auto measure = [&](const std::vector<std::string>& args, std::vector<double>& into, const char* what) {
        clean();
        std::string out = Exec(args);
        unsigned long long bytes = 0;
        double seconds = 0;
        int status = 0;
        if (std::sscanf(out.c_str(), "%llu %lf %d", &bytes, &seconds, &status) != 3 || bytes != kSize ||
            (status != 200 && status != 206) || seconds <= 0) {
            report.Failed(std::string(what) + " did not bring the whole file: \"" + out + "\"");
            return;
        }
        into.push_back(double(bytes) / (1 << 20) / seconds);
    };
    for (int round = 0; round < kRounds; ++round)
        bench::InTurn(
            round,
            [&] {
                measure({self, "--ours", "download", url, folder.string()}, ours, "the resumable download");
                measure({self, "--ours", "cache", url, folder.string()}, cached, "the media cache");
            },
            [&] {
                measure({"curl", "-q", "-s", "-S", "--noproxy", "*", "-r", kRange, "-o",
                         (folder / "curl.bin").string(), "-w",
                         "%{size_download} %{time_total} %{http_code}\n", url},
                        curl, "the curl tool");
            });
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // the median round, as the header says: the best one would flatter whichever side had a lucky moment
    auto best = [](const std::vector<double>& v) { return bench::Median(v); };
    char line[200];
    std::snprintf(
        line, sizeof line,
        "resumable download %.0f MB/s, media cache %.0f MB/s, curl tool %.0f MB/s (medians of %d rounds)",
        best(ours), best(cached), best(curl), kRounds);
    report.Note(line);
    // The media cache fetches in bounded ranges so that a player can read while they arrive: shown, no goal.
    std::snprintf(line, sizeof line, "media cache: %.2fx the curl tool",
                  best(curl) > 0 ? best(cached) / best(curl) : 0);
    report.Note(line);
    report.Ratio("download_resumable_throughput", best(curl) > 0 ? best(ours) / best(curl) : 0,
                 bench::AtLeast(0.9));
    report.CheckSockets();
    return report.Finish();
}

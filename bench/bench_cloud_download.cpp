// Three cloud downloads of 100 MB each at once, through the transfer engine's ranged reads (5 MiB ranges,
// each appended to its file), against the curl tool fetching the same three objects in parallel from the
// same loopback store, in alternating rounds of one run. Each side runs in a process of its own, so that
// its peak memory is its own; the store runs in this one.
// Figures: throughput at least 0.9x curl's (median of the rounds' ratios), peak memory under 64 MB.
#include "ChildProcess.h"
#include "Harness.h"

#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "platform/ObjectStorage.h"
#include "support/LoopbackObjectStore.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSize = 100LL << 20;
constexpr int kDownloads = 3;
constexpr int kRounds = 3;
constexpr double kMemoryBudgetMb = 64;
constexpr const char* kId = "BENCHKEY";
constexpr const char* kSecret = "bench-secret";
constexpr const char* kToken = "bench-token";

std::string ObjectKey(int i) {
    return "cloud/obj-" + std::to_string(i) + ".bin";
}

int RunOurs(const std::string& endpoint, const fs::path& dir) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kDownloads; ++i)
        threads.emplace_back([&, i] {
            auto client = platform::CreateS3ObjectStorage({endpoint, kId, kSecret, kToken, ""});
            fs::path file = dir / ("ours-" + std::to_string(i) + ".bin");
            fs::remove(file);
            platform::StorageObjectInfo object;
            auto e = client->HeadObject("bench", ObjectKey(i), object);
            if (e.ok())
                e = vr::ZAVCloudNetTaskManager::ReadRanges(
                    *client, "bench", ObjectKey(i), object, 0, file.string(),
                    std::make_shared<std::atomic<bool>>(false), nullptr, nullptr);
            std::error_code ec;
            if (!e.ok() || fs::file_size(file, ec) != static_cast<std::uintmax_t>(kSize)) {
                std::printf("download %d: %s\n", i, e.Describe().c_str());
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--ours")
        return RunOurs(argv[2], argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--idle")
        return 0;

    fs::path dir = fs::temp_directory_path() / ("vidro-bench-cloud-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    vidro::testing::LoopbackObjectStore store(dir / "store");
    int port = store.Start();
    // Public, so that curl reads it unsigned; our client signs every read all the same.
    store.CreateBucket("bench", true);
    store.AddCredentials(kId, kSecret, kToken, std::chrono::system_clock::now() + std::chrono::hours(2));
    {
        std::string bytes(static_cast<size_t>(kSize), '\0');
        std::mt19937_64 gen(9);
        for (int i = 0; i < kDownloads; ++i) {
            for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                std::uint64_t v = gen();
                std::memcpy(&bytes[at], &v, 8);
            }
            store.PutObject("bench", ObjectKey(i), bytes);
        }
    }
    bench::Report report;
    report.WatchListener(port, "the loopback store");
    if (std::system("command -v curl >/dev/null 2>&1") != 0) {
        std::fprintf(stderr,
                     "bench_cloud_download: the curl tool is not installed (./dev deps installs it)\n");
        return 1;
    }
    std::string curls;
    for (int i = 0; i < kDownloads; ++i)
        curls += "curl -sf --noproxy '*' -r 0-" + std::to_string(kSize - 1) + " -o '" +
                 (dir / ("curl-" + std::to_string(i) + ".bin")).string() + "' '" + store.endpoint() +
                 "/bench/" + ObjectKey(i) + "' & p" + std::to_string(i) + "=$!; ";
    curls += "wait $p0 && wait $p1 && wait $p2";

    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> ours, theirs, ratios;
    double peak = 0;
    for (int round = 0; round < kRounds; ++round) {
        double a = 0, b = 0;
        auto runOurs = [&] {
            double t0 = bench::Now();
            bench::Child c = bench::RunChild({self, "--ours", store.endpoint(), dir.string()});
            a = bench::Now() - t0;
            if (!c.ok)
                report.Failed("our downloads: " + c.output);
            peak = std::max(peak, c.peakMb);
        };
        auto runTheirs = [&] {
            double t0 = bench::Now();
            bench::Child c = bench::RunChild({"sh", "-c", curls});
            b = bench::Now() - t0;
            if (!c.ok)
                report.Failed("curl downloads: " + c.output);
        };
        bench::InTurn(round, runOurs, runTheirs);
        ours.push_back(double(kDownloads * (kSize >> 20)) / a);
        theirs.push_back(double(kDownloads * (kSize >> 20)) / b);
        ratios.push_back(b / a);
    }
    // What the program weighs before it moves a byte (the app's code and its static tables), for scale.
    double idle = bench::RunChild({self, "--idle"}).peakMb;
    report.CheckSockets();
    store.Stop();
    char line[200];
    std::snprintf(line, sizeof line,
                  "cloud downloads (3 x 100 MB at once): %.0f MB/s, curl %.0f MB/s (medians of %d rounds)",
                  bench::Median(ours), bench::Median(theirs), kRounds);
    report.Note(line);
    std::snprintf(line, sizeof line,
                  "peak memory: %.1f MB, of which %.1f MB the program itself before any transfer", peak,
                  idle);
    report.Note(line);
    report.Ratio("cloud_download_throughput", bench::Median(ratios), bench::AtLeast(0.9));
    report.Amount("cloud_download_peak_memory", peak, bench::AtMost(kMemoryBudgetMb), "MB");
    fs::remove_all(dir);
    return report.Finish();
}

// A 256 MB file uploaded in 5 MiB parts through the object-storage client against s3cmd uploading the same
// file to the same loopback store with the same part size, in alternating rounds of one run. Each upload
// runs in a process of its own, so that its peak memory is its own; the store runs in this one.
// Figures: throughput at least 0.9x s3cmd's (median of the rounds' ratios), peak memory under 64 MB.
#include "ChildProcess.h"
#include "Harness.h"

#include "platform/ObjectStorage.h"
#include "support/LoopbackObjectStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// 268,435,456 bytes, a whole number of MiB, which the MB/s figures below rely on.
constexpr size_t kSize = 256u << 20;
constexpr int kRounds = 3;
constexpr double kMemoryBudgetMb = 64;
constexpr const char* kId = "BENCHKEY";
constexpr const char* kSecret = "bench-secret";
constexpr const char* kToken = "bench-token";

// The body of the child process. Its exit code and the printed error are what the parent gets to
// see of a failed upload.
int RunOurs(const std::string& endpoint, const std::string& file, const std::string& checkpoints) {
    auto client = platform::CreateS3ObjectStorage({endpoint, kId, kSecret, kToken, ""});
    auto e = client->ResumableUpload("bench", "ours.bin", file, checkpoints);
    if (!e.ok()) {
        std::printf("%s\n", e.Describe().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Handled before the test file and the store are made, so that the child's peak memory is that
    // of the upload alone.
    if (argc == 5 && std::string(argv[1]) == "--ours")
        return RunOurs(argv[2], argv[3], argv[4]);

    fs::path dir = fs::temp_directory_path() / ("vidro-bench-oss-" + std::to_string(::getpid()));
    // A process id can come round again, so a directory left by an earlier run is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "upload.bin";
    {
        std::ofstream out(file, std::ios::binary);
        std::mt19937_64 gen(7);
        // 131,072 words of 8 bytes make a 1 MiB block, written 256 times. The block is refilled
        // each time, and the fixed seed gives the same file in every run.
        std::vector<uint64_t> block(1 << 17);
        for (size_t written = 0; written < kSize; written += block.size() * 8) {
            for (auto& v : block)
                v = gen();
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size() * 8));
        }
    }
    vidro::testing::LoopbackObjectStore store(dir / "store");
    int port = store.Start();
    store.CreateBucket("bench");
    // Two hours of validity, so that the credentials outlast all the rounds.
    store.AddCredentials(kId, kSecret, kToken, std::chrono::system_clock::now() + std::chrono::hours(2));
    bench::Report report;
    report.WatchListener(port, "the loopback store");

    // Drops the seven characters of the plain HTTP scheme, as s3cmd's host settings take a bare
    // host and port.
    std::string host = store.endpoint().substr(7);
    fs::path cfg = dir / "s3cfg";
    // The unnamed stream closes at the end of this statement, so the settings are on disk before
    // s3cmd reads them. Giving host_bucket the same value as host_base keeps the bucket in the
    // path, with no host name per bucket to resolve.
    std::ofstream(cfg) << "[default]\naccess_key = " << kId << "\nsecret_key = " << kSecret
                       << "\naccess_token = " << kToken << "\nhost_base = " << host
                       << "\nhost_bucket = " << host
                       << "\nuse_https = False\nsignature_v2 = False\nbucket_location = us-east-1\n"
                          "multipart_chunk_size_mb = 5\n";
    if (std::system("command -v s3cmd >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "bench_object_storage: s3cmd is not installed (./dev deps installs it)\n");
        return 1;
    }
    // The child is started from this resolved path, which does not depend on how argv[0] was typed
    // or on the current directory.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> ours, theirs, ratios;
    double peak = 0, s3cmdPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        double a = 0, b = 0;
        auto runOurs = [&] {
            // Without this a later round could resume from an earlier one's checkpoints and send
            // less than the whole file. It is done before the clock starts.
            fs::remove_all(dir / "cp");
            double t0 = bench::Now();
            bench::Child c =
                bench::RunChild({self, "--ours", store.endpoint(), file.string(), (dir / "cp").string()});
            a = bench::Now() - t0;
            // A clean exit is not enough: the stored object must also have the full length, and a
            // missing one counts as length 0.
            if (!c.ok || store.Object("bench", "ours.bin").value_or("").size() != kSize)
                report.Failed("our upload: " + c.output);
            peak = std::max(peak, c.peakMb);
        };
        auto runTheirs = [&] {
            double t0 = bench::Now();
            // HOME points into the run's directory, so the user's own s3cmd files stay out of it.
            bench::Child c = bench::RunChild({"env", "HOME=" + dir.string(), "s3cmd", "-c", cfg.string(),
                                              "--no-progress", "put", file.string(), "s3://bench/s3cmd.bin"});
            b = bench::Now() - t0;
            if (!c.ok)
                report.Failed("s3cmd upload: " + c.output);
            s3cmdPeak = std::max(s3cmdPeak, c.peakMb);
        };
        // Both lambdas write their seconds into `a` and `b` by reference, so both must have run
        // before the divisions below.
        bench::InTurn(round, runOurs, runTheirs);
        ours.push_back(double(kSize >> 20) / a);
        theirs.push_back(double(kSize >> 20) / b);
        // Both sides send the same size, so the throughput ratio (256 / a) / (256 / b) is just b /
        // a. With 2.0 s for ours and 1.9 s for s3cmd it is 0.95, above the goal of 0.9.
        ratios.push_back(b / a);
    }
    report.CheckSockets();
    store.Stop();
    char line[200];
    std::snprintf(line, sizeof line,
                  "object storage upload: %.0f MB/s, s3cmd %.0f MB/s (medians of %d rounds)",
                  bench::Median(ours), bench::Median(theirs), kRounds);
    report.Note(line);
    std::snprintf(line, sizeof line, "peak memory: ours %.1f MB, s3cmd %.1f MB", peak, s3cmdPeak);
    report.Note(line);
    // The ratio is taken within each round and then the median, so a slow spell of the machine
    // that covers a whole round weighs on both sides of it.
    report.Ratio("object_storage_upload_throughput", bench::Median(ratios), bench::AtLeast(0.9));
    report.Amount("object_storage_upload_peak_memory", peak, bench::AtMost(kMemoryBudgetMb), "MB");
    fs::remove_all(dir);
    return report.Finish();
}

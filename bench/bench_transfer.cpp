// 256 MB down and up through CurlHttpClient against the curl tool, on the same loopback server in the same
// run: a download written to a file, a download streamed to the main thread, and a multipart upload of a
// file read from disk. Each transfer runs in a process of its own, so that its peak memory is its own.
// Figures: throughput of the file download and of the upload at least 0.9x the curl tool's (medians of
// alternating rounds), peak memory of every transfer under 64 MB.
#include "ChildProcess.h"
#include "Harness.h"
#include "ServerProcess.h"

#include "engine/core/MainThread.h"
#include "platform/http/CurlHttpClient.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

constexpr size_t kSize = 256u << 20;
constexpr int kRounds = 4;
// Transfers per process; its fastest counts, since a busy machine only ever slows a transfer down.
constexpr int kRepeats = 3;
constexpr double kMemoryBudgetMb = 64;

// ---- the server: bodies made and swallowed on the fly, and the longest wait between two pieces ----

class Gaps {
public:
    void Start() {
        std::lock_guard lock(m_mutex);
        m_last = bench::Now();
    }
    void Piece() {
        std::lock_guard lock(m_mutex);
        double now = bench::Now();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }
    double Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_worst, 0.0);
    }

private:
    std::mutex m_mutex;
    double m_last{0};
    double m_worst{0};
};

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
    static Gaps gaps;
    http.Get("/blob", [](const httplib::Request&, httplib::Response& res) {
        gaps.Start();
        res.set_content_provider(kSize, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     gaps.Piece();
                                     const std::string& p = Pattern();
                                     size_t at = offset % p.size();
                                     size_t n = std::min({length, p.size() - at, size_t(256) << 10});
                                     return sink.write(p.data() + at, n);
                                 });
    });
    http.Post("/upload",
              [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
                  gaps.Start();
                  size_t total = 0;
                  auto take = [&](const char*, size_t n) {
                      gaps.Piece();
                      total += n;
                      return true;
                  };
                  if (req.is_multipart_form_data())
                      read([](const httplib::MultipartFormData&) { return true; }, take);
                  else
                      read(take);
                  res.set_content(std::to_string(total), "text/plain");
              });
    http.Get("/gaps", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(gaps.Take()), "text/plain");
    });
}

// ---- our side, in a child process: for each transfer one line with the bytes that arrived (at the server,
// for an upload), the seconds it took and the status, as the curl tool is asked to ----

void TransferOnce(platform::CurlHttpClient& client, const std::string& mode, const std::string& url,
                  const std::string& file) {
    auto r = platform::HttpRequest::Create(url, mode == "upload" ? platform::HttpMethod::Post
                                                                 : platform::HttpMethod::Get);
    r->timeout = 600;
    size_t streamed = 0;
    if (mode == "download")
        r->downloadPath = "/dev/null";
    else if (mode == "memory")
        ; // the body comes back in the result
    else if (mode == "stream")
        r->onStreamingData = [&](const uint8_t*, size_t n) { streamed += n; };
    else
        r->AddMultipartPart({"file", "", "application/octet-stream", "", file});
    bool done = false;
    int status = 0;
    std::string count;
    r->onFinished = [&](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
        done = true;
        status = result.status;
        // An answer cut short would have ended in an error, so the announced length is what arrived.
        if (mode == "download")
            count = result.headers.Get("Content-Length").value_or("0");
        else if (mode == "memory")
            count = std::to_string(result.body.size());
        else
            count = result.body;
        if (!result.hasAnswer())
            std::fprintf(stderr, "transfer failed: %s\n", result.errorText.c_str());
    };
    double start = bench::Now();
    client.Send(r);
    // A frame loop turning every millisecond; it does nothing else.
    while (!done) {
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = bench::Now() - start;
    long long bytes = mode == "stream" ? static_cast<long long>(streamed) : std::atoll(count.c_str());
    std::printf("%lld %.6f %d\n", bytes, seconds, status);
}

int RunOurs(const std::string& mode, const std::string& url, const std::string& file) {
    engine::MainThread::Bind();
    platform::CurlHttpClient client;
    if (mode == "idle")
        return 0; // what the process needs before any transfer
    for (int i = 0; i < kRepeats; ++i)
        TransferOnce(client, mode, url, file);
    return 0;
}

// ---- the parent ----

using bench::Child;

std::string Get(const std::string& url) {
    Child c = bench::RunChild({"curl", "-q", "-s", "--noproxy", "*", url});
    return c.output;
}

struct Side {
    std::vector<double> mbPerSecond;
    double peakMb{0};
};

std::filesystem::path UploadFile() {
    auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "transfer-256MB.bin";
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == kSize)
        return path;
    FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t at = 0; f && at < kSize; at += Pattern().size())
        std::fwrite(Pattern().data(), 1, Pattern().size(), f);
    if (!f || std::fclose(f) != 0) {
        std::fprintf(stderr, "bench_transfer: cannot write %s\n", path.c_str());
        std::exit(2);
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--ours")
        return RunOurs(argv[2], argv[3], argv[4]);

    bench::ServerProcess server(Routes);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string file = UploadFile().string();
    std::string blob = server.Url("/blob"), upload = server.Url("/upload"), gaps = server.Url("/gaps");
    bench::Report report;
    report.WatchListener(server.port(), "the benchmark's server");

    struct Kind {
        const char* name;
        std::vector<std::string> args;
    };
    std::vector<std::string> curlDown = {
        "curl", "-q", "-s", "-S", "--noproxy", "*", "-w", "%{size_download} %{time_total} %{http_code}\n"};
    // An upload's line starts with the server's count of what arrived.
    std::vector<std::string> curlUp = {"curl",      "-q",
                                       "-s",        "-S",
                                       "--noproxy", "*",
                                       "-H",        "Expect:",
                                       "-w",        " %{time_total} %{http_code}\n",
                                       "-F",        "file=@" + file + ";type=application/octet-stream"};
    for (int i = 0; i < kRepeats; ++i) {
        curlDown.insert(curlDown.end(), {"-o", "/dev/null", blob});
        curlUp.push_back(upload);
    }
    const Kind kinds[] = {
        {"curl tool download", curlDown},
        {"download to a file", {self, "--ours", "download", blob, "-"}},
        {"download streamed to the main thread", {self, "--ours", "stream", blob, "-"}},
        {"curl tool upload", curlUp},
        {"multipart upload of a file", {self, "--ours", "upload", upload, file}},
    };
    constexpr int kKinds = std::size(kinds);
    std::map<std::string, Side> sides;
    Get(gaps);
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < kKinds; ++k) {
            // The order alternates, so no side always runs first.
            const Kind& kind = kinds[round % 2 ? kKinds - 1 - k : k];
            Child c = bench::RunChild(kind.args);
            std::istringstream lines(c.output);
            std::string line;
            double fastest = 0;
            int good = 0;
            while (std::getline(lines, line)) {
                double seconds = 0;
                long long bytes = 0;
                int status = 0;
                if (std::sscanf(line.c_str(), "%lld %lf %d", &bytes, &seconds, &status) == 3 &&
                    status == 200 && bytes == static_cast<long long>(kSize) && seconds > 0) {
                    ++good;
                    fastest = fastest > 0 ? std::min(fastest, seconds) : seconds;
                }
            }
            if (!c.ok || good != kRepeats) {
                report.Failed(std::string(kind.name) + ": " + (c.output.empty() ? "no answer" : c.output));
                continue;
            }
            Side& side = sides[kind.name];
            side.mbPerSecond.push_back(double(kSize >> 20) / fastest);
            side.peakMb = std::max(side.peakMb, c.peakMb);
            report.Latency(std::atof(Get(gaps).c_str()), std::string("the server waiting on ") + kind.name);
        }
    }
    // A body kept in memory has no budget; it should be held once, not twice.
    Child memory = bench::RunChild({self, "--ours", "memory", blob, "-"});
    if (!memory.ok)
        report.Failed("download kept in memory: " + memory.output);
    report.CheckSockets();
    server.Stop();

    Child idle = bench::RunChild({self, "--ours", "idle", "-", "-"});

    char line[240];
    for (const auto& k : kinds) {
        const Side& s = sides[k.name];
        std::snprintf(line, sizeof line, "%s: %.0f MB/s, peak memory %.1f MB", k.name,
                      bench::Median(s.mbPerSecond), s.peakMb);
        report.Note(line);
    }
    std::snprintf(
        line, sizeof line,
        "(%d rounds, each the fastest of %d transfers of %zu MB in one process; medians of the rounds; "
        "our process alone peaks at %.1f MB)",
        kRounds, kRepeats, kSize >> 20, idle.peakMb);
    report.Note(line);
    std::snprintf(line, sizeof line, "download kept in memory: peak memory %.1f MB for a %zu MB body",
                  memory.peakMb, kSize >> 20);
    report.Note(line);

    // Round by round, so a change in the machine's load between rounds cancels out.
    auto ratio = [&](const char* ours, const char* tool) {
        const auto &a = sides[ours].mbPerSecond, &b = sides[tool].mbPerSecond;
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            ratios.push_back(a[i] / b[i]);
        return bench::Median(ratios);
    };
    report.Ratio("transfer_download_file_throughput", ratio("download to a file", "curl tool download"),
                 bench::AtLeast(0.9));
    // Handing the bytes to another thread costs a copy and depends on how often that thread turns, so this
    // one is shown, not held to the tool.
    std::snprintf(line, sizeof line, "download streamed to the main thread: %.2fx the curl tool",
                  ratio("download streamed to the main thread", "curl tool download"));
    report.Note(line);
    report.Ratio("transfer_upload_throughput", ratio("multipart upload of a file", "curl tool upload"),
                 bench::AtLeast(0.9));
    report.Amount("transfer_download_file_peak_memory", sides["download to a file"].peakMb,
                  bench::AtMost(kMemoryBudgetMb), "MB");
    report.Amount("transfer_download_stream_peak_memory",
                  sides["download streamed to the main thread"].peakMb, bench::AtMost(kMemoryBudgetMb), "MB");
    report.Amount("transfer_upload_peak_memory", sides["multipart upload of a file"].peakMb,
                  bench::AtMost(kMemoryBudgetMb), "MB");
    return report.Finish();
}

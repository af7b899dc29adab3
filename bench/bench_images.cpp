// Loading 200 covers from a loopback server through the shared remote-picture loader, cold (from the
// network, writing the PNG copies) and warm (after a restart, from the copies), against libcurl fetching
// the same 200 files all in parallel, in the same run. Prints both ratios of the loader's time to curl's.
// The loader keeps at most 5 transfers in flight and decodes every picture, where curl runs all 200 at
// once and decodes none; the goals allow for that. Frames run back to back, so the figures are the
// loader's own cost: in the app each turn of 5 waits for the next frame as well.
#include "Harness.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/media/Texture2D.h"
#include "platform/Services.h"
#include "platform/http/CurlHttpClient.h"
#include "widgets/images/NetTexture.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCovers = 200;
constexpr int kRounds = 5;
constexpr double kColdGoal = 6.0;
constexpr double kWarmGoal = 4.0;

// A small keep-alive HTTP/1.1 server for GETs of fixed bodies, one thread per connection, with a listen
// queue deep enough that 200 connections at once are never dropped.
class CoverServer final {
public:
    explicit CoverServer(std::map<std::string, std::string> files) : m_files(std::move(files)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, SOMAXCONN);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_accept = std::thread([this] { Accept(); });
    }
    ~CoverServer() {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_accept.join();
        ::close(m_fd);
        std::lock_guard lock(m_mutex);
        for (int fd : m_clients)
            ::shutdown(fd, SHUT_RDWR);
        for (auto& t : m_threads)
            t.join();
    }
    int port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void Accept() {
        while (!m_stop) {
            int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(m_mutex);
            m_clients.push_back(fd);
            m_threads.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string in;
        char buffer[8192];
        for (;;) {
            size_t end;
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::close(fd);
                    return;
                }
                in.append(buffer, size_t(n));
            }
            std::string line = in.substr(0, in.find("\r\n"));
            in.erase(0, end + 4);
            auto s1 = line.find(' '), s2 = line.find(' ', s1 + 1);
            auto it = m_files.find(line.substr(s1 + 1, s2 - s1 - 1));
            std::string reply = it == m_files.end()
                                    ? std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                                    : "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                          std::to_string(it->second.size()) + "\r\n\r\n" + it->second;
            for (size_t sent = 0; sent < reply.size();) {
                ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    ::close(fd);
                    return;
                }
                sent += size_t(n);
            }
        }
    }

    std::map<std::string, std::string> m_files;
    int m_fd{-1};
    int m_port{0};
    std::atomic<bool> m_stop{false};
    std::thread m_accept;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_threads;
};

// 320 x 180 covers, each of its own colours, as PNG.
std::map<std::string, std::string> Covers() {
    std::map<std::string, std::string> files;
    for (int i = 0; i < kCovers; ++i) {
        engine::Texture2D t(320, 180);
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                t.SetPixel(x, y, {float(i) / kCovers, float(x) / 320, float(y) / 180, 1});
        auto png = t.EncodeToPNG();
        files["/covers/" + std::to_string(i) + "_poster.png"] = std::string(png.begin(), png.end());
    }
    return files;
}

std::vector<std::string> Urls(const CoverServer& server) {
    std::vector<std::string> urls;
    for (int i = 0; i < kCovers; ++i)
        urls.push_back(server.Url("/covers/" + std::to_string(i) + "_poster.png"));
    return urls;
}

// Every file at once through one multi handle; -1 when one failed.
double CurlSeconds(const std::vector<std::string>& urls) {
    CURLM* multi = curl_multi_init();
    std::vector<std::string> bodies(urls.size());
    auto sink = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    };
    double t0 = bench::Now();
    for (size_t i = 0; i < urls.size(); ++i) {
        CURL* e = curl_easy_init();
        curl_easy_setopt(e, CURLOPT_URL, urls[i].c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, sink);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[i]);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_multi_add_handle(multi, e);
    }
    int running = 1, failed = 0;
    while (running) {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE)
                continue;
            long status = 0;
            curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            failed += m->data.result != CURLE_OK || status != 200;
            curl_multi_remove_handle(multi, m->easy_handle);
            curl_easy_cleanup(m->easy_handle);
        }
        if (running)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    double seconds = bench::Now() - t0;
    curl_multi_cleanup(multi);
    return failed ? -1 : seconds;
}

// One start of the app over the data folder: every cover through the loader until all have arrived. The
// longest wait between two arrivals goes to the report: a stall of the machine shows there.
double LoaderSeconds(const std::vector<std::string>& urls, const std::filesystem::path& data,
                     bench::Report& report, const char* what) {
    auto clock = std::make_shared<engine::SystemClock>();
    engine::Engine engine(clock);
    engine::ApplicationConfig cfg;
    cfg.persistentDataPath = data;
    engine::Application::Configure(cfg);
    platform::ServiceSet set;
    set.http = std::make_shared<platform::CurlHttpClient>();
    platform::Services::Install(std::move(set));
    int arrived = 0;
    double t0 = bench::Now(), last = t0, gap = 0;
    for (const auto& url : urls)
        vr::NetTexture::GetTexture2D(url, [&](const std::string&, const auto& texture) {
            arrived += texture != nullptr;
            gap = std::max(gap, bench::Now() - last);
            last = bench::Now();
        });
    // a fast frame loop: every frame as soon as the one before has ended
    while (arrived < kCovers && bench::Now() - t0 < 30) {
        engine.Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    double seconds = bench::Now() - t0;
    platform::Services::Reset();
    report.Latency(gap, what);
    return arrived == kCovers ? seconds : -1;
}

} // namespace

int main() {
    engine::MainThread::Bind();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::Report report;
    CoverServer server(Covers());
    report.WatchListener(server.port(), "the benchmark's cover server");
    auto urls = Urls(server);
    auto data = std::filesystem::temp_directory_path() / ("vidro-bench-images-" + std::to_string(::getpid()));
    std::vector<double> curl, cold, warm, coldRatio, warmRatio;
    // Rounds in turn, medians of the ratios within each round.
    for (int r = 0; r < kRounds; ++r) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        double c = 0, k = 0, w = 0;
        bench::InTurn(
            r,
            [&] {
                c = CurlSeconds(urls);
                report.Latency(c, "curl fetching 200 covers");
            },
            [&] {
                k = LoaderSeconds(urls, data, report, "between two covers, cold");
                w = LoaderSeconds(urls, data, report, "between two covers, warm");
            });
        if (c < 0 || k < 0 || w < 0) {
            report.Failed("a round did not load every cover");
            break;
        }
        curl.push_back(c);
        cold.push_back(k);
        warm.push_back(w);
        coldRatio.push_back(k / c);
        warmRatio.push_back(w / c);
    }
    std::filesystem::remove_all(data);
    char line[200];
    std::snprintf(
        line, sizeof line,
        "200 covers: curl in parallel %.1f ms, loader cold %.1f ms, loader warm %.1f ms (medians of %d)",
        bench::Median(curl) * 1000, bench::Median(cold) * 1000, bench::Median(warm) * 1000, kRounds);
    report.Note(line);
    report.Ratio("images_cold", bench::Median(coldRatio), bench::AtMost(kColdGoal));
    report.Ratio("images_warm", bench::Median(warmRatio), bench::AtMost(kWarmGoal));
    report.CheckSockets();
    return report.Finish();
}

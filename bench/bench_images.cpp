// Loading 200 covers from a loopback server through the shared remote-picture loader, cold (from the
// network, writing the PNG copies) and warm (after a restart, from the copies), against the same work
// done plainly in the same run: libcurl with at most 5 transfers in flight, each picture decoded and
// (cold) its copy written as it arrives, warm the copies read and decoded. Both sides run at the app's
// pace, a frame every 1/60 s with at most 5 pictures taken up per frame, and take turns; medians of the
// ratios of the loader's time to the plain loop's.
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
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCovers = 200;
constexpr int kRounds = 5;
constexpr double kColdGoal = 1.5;
constexpr double kWarmGoal = 1.5;
constexpr int kPerFrame = 5; // transfers in flight, and pictures taken up in one frame
constexpr double kFrame = 1.0 / 60;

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

// Sleeps until the next frame is due.
void NextFrame(double& due) {
    due += kFrame;
    double wait = due - bench::Now();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

std::string ReadCopy(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes up one picture as the app does: decoded, and its copy written when one is given.
bool TakeUp(const std::string& bytes, const std::filesystem::path& copy) {
    engine::Texture2D picture(2, 2);
    if (!picture.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end())))
        return false;
    if (!copy.empty()) {
        std::ofstream out(copy, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(out);
    }
    return true;
}

// The plain loop, cold: libcurl fetches with at most 5 transfers in flight (going on between frames),
// every frame takes up at most 5 of what arrived. -1 when one failed.
double PlainCold(const std::vector<std::string>& urls, const std::filesystem::path& copies) {
    CURLM* multi = curl_multi_init();
    std::vector<std::string> bodies(urls.size());
    std::map<CURL*, size_t> running;
    std::vector<size_t> arrived;
    auto sink = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    };
    size_t next = 0, done = 0;
    int failed = 0;
    double t0 = bench::Now(), due = t0;
    while (done < urls.size() && !failed && bench::Now() - t0 < 30) {
        for (int n = 0; n < kPerFrame && !arrived.empty(); ++n) {
            size_t i = arrived.front();
            arrived.erase(arrived.begin());
            failed += !TakeUp(bodies[i], copies / (std::to_string(i) + ".png"));
            ++done;
        }
        while (running.size() < size_t(kPerFrame) && next < urls.size()) {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_URL, urls[next].c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, sink);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[next]);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_PROXY, "");
            curl_multi_add_handle(multi, e);
            running[e] = next++;
        }
        // the transfers go on until the next frame is due
        due += kFrame;
        do {
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE)
                    continue;
                long status = 0;
                curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                failed += m->data.result != CURLE_OK || status != 200;
                arrived.push_back(running[m->easy_handle]);
                running.erase(m->easy_handle);
                curl_multi_remove_handle(multi, m->easy_handle);
                curl_easy_cleanup(m->easy_handle);
            }
            int ms = int((due - bench::Now()) * 1000);
            if (ms > 0)
                curl_multi_poll(multi, nullptr, 0, ms, nullptr);
        } while (bench::Now() < due);
    }
    double seconds = bench::Now() - t0;
    for (auto& [e, i] : running) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
    curl_multi_cleanup(multi);
    return failed || done < urls.size() ? -1 : seconds;
}

// The plain loop, warm: every frame reads and decodes 5 of the copies.
double PlainWarm(size_t count, const std::filesystem::path& copies) {
    double t0 = bench::Now(), due = t0;
    for (size_t i = 0; i < count;) {
        for (int n = 0; n < kPerFrame && i < count; ++n, ++i)
            if (!TakeUp(ReadCopy(copies / (std::to_string(i) + ".png")), {}))
                return -1;
        NextFrame(due);
    }
    return bench::Now() - t0;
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
    // at the app's pace: a frame every 1/60 s
    double due = t0, previous = t0;
    while (arrived < kCovers && bench::Now() - t0 < 30) {
        double now = bench::Now();
        engine.Frame(now - previous);
        previous = now;
        NextFrame(due);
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
    std::vector<double> plainCold, plainWarm, cold, warm, coldRatio, warmRatio;
    // Rounds in turn, medians of the ratios within each round.
    for (int r = 0; r < kRounds; ++r) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "plain");
        double pc = 0, pw = 0, k = 0, w = 0;
        bench::InTurn(
            r,
            [&] {
                pc = PlainCold(urls, data / "plain");
                pw = pc < 0 ? -1 : PlainWarm(urls.size(), data / "plain");
            },
            [&] {
                k = LoaderSeconds(urls, data, report, "between two covers, cold");
                w = LoaderSeconds(urls, data, report, "between two covers, warm");
            });
        if (pc < 0 || pw < 0 || k < 0 || w < 0) {
            report.Failed("a round did not load every cover");
            break;
        }
        plainCold.push_back(pc);
        plainWarm.push_back(pw);
        cold.push_back(k);
        warm.push_back(w);
        coldRatio.push_back(k / pc);
        warmRatio.push_back(w / pw);
    }
    std::filesystem::remove_all(data);
    char line[240];
    std::snprintf(
        line, sizeof line,
        "200 covers at 60 frames a second, 5 a frame: cold loader %.1f ms, plain loop %.1f ms; warm "
        "loader %.1f ms, plain loop %.1f ms (medians of %d)",
        bench::Median(cold) * 1000, bench::Median(plainCold) * 1000, bench::Median(warm) * 1000,
        bench::Median(plainWarm) * 1000, kRounds);
    report.Note(line);
    report.Ratio("images_cold", bench::Median(coldRatio), bench::AtMost(kColdGoal));
    report.Ratio("images_warm", bench::Median(warmRatio), bench::AtMost(kWarmGoal));
    report.CheckSockets();
    return report.Finish();
}

// 1,000 GET requests to a loopback server, 8 in flight, started and finished on the main thread: through
// CurlHttpClient, and through a bare curl multi loop on a thread of its own that hands its results to the
// main thread through a plain queue. Figures: throughput (at least 0.9x the bare loop) and CPU time per
// request (at most 1.2x), medians of alternating rounds; p99 latency beside them.
#include "Harness.h"
#include "ServerProcess.h"

#include "engine/core/MainThread.h"
#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// With 1,000 latencies in a round, about ten lie above its p99, so that figure does not hang on
// one slow request.
constexpr int kRequests = 1000;
constexpr int kInFlight = 8;
constexpr int kRounds = 15;

// What one side measured in one round. Latencies are in seconds and indexed by the order of
// sending, not of finishing.
struct Round {
    double seconds{0};
    double cpu{0};
    std::vector<double> latencies;
    int failed{0};
};

// The app's frame loop reduced to its core: take what other threads posted, then give the CPU away.
template <typename Done, typename Take> void MainLoop(Done done, Take take) {
    // Ends only when done() says so and has no time limit of its own, so each request must finish
    // in some way, failures included. The sleep adds at least 50 us between looks at the results,
    // a cost both sides pay alike.
    while (!done()) {
        take();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

Round ThroughClient(const std::string& url) {
    platform::CurlHttpClient client;
    Round round;
    // Sized up front because answers may finish in another order than they were sent, and each
    // writes its own slot.
    round.latencies.resize(kRequests);
    int sent = 0, done = 0;
    double start = bench::Now(), cpu = bench::CpuSeconds();
    // A std::function rather than auto, because the completion handler inside calls sendOne again.
    // That handler holds references to this function's locals, so the function may not return
    // before the last request has finished.
    std::function<void()> sendOne = [&] {
        int i = sent++;
        double at = bench::Now();
        auto r = platform::HttpRequest::Create(url);
        r->onFinished = [&, i, at](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
            round.latencies[i] = bench::Now() - at;
            ++done;
            round.failed += result.status == 200 && !result.body.empty() ? 0 : 1;
            // Each finished request starts the next, which keeps eight in flight: 8 from the loop
            // below and 992 from here make 1,000. A failed request counts as done too, otherwise
            // MainLoop would never end.
            if (sent < kRequests)
                sendOne();
        };
        client.Send(r);
    };
    while (sent < kInFlight)
        sendOne();
    MainLoop([&] { return done == kRequests; }, [] { engine::MainThread::Drain(); });
    round.seconds = bench::Now() - start;
    round.cpu = bench::CpuSeconds() - cpu;
    return round;
}

// The baseline: what any threaded libcurl user writes, with nothing of ours in between, asking curl for what
// every request of the app needs too (time-outs, the answer's headers).
class BareLoop final {
public:
    struct Done {
        int index;
        long status;
        std::string body;
    };

    explicit BareLoop(std::string url) : m_url(std::move(url)), m_multi(curl_multi_init()) {
        // Started in the body, not in the initialiser list: m_stop, the mutex and the queues are
        // declared after m_thread and must exist before Run touches them.
        m_thread = std::thread([this] { Run(); });
    }
    // The flag is set before the wake-up, so the thread sees it as soon as its poll returns
    // instead of up to a second later. The join comes before the cleanup because Run uses m_multi
    // until it ends. Expects every result to have arrived, as ThroughBareLoop ensures.
    ~BareLoop() {
        m_stop = true;
        curl_multi_wakeup(m_multi);
        m_thread.join();
        curl_multi_cleanup(m_multi);
    }

    void Fetch(int index) {
        {
            std::lock_guard lock(m_mutex);
            m_inbox.push_back(index);
        }
        // One of the few curl calls allowed from another thread while the multi handle is in use.
        // A wake-up sent before the poll starts makes that poll return at once, so an index queued
        // just after Run emptied the inbox does not wait.
        curl_multi_wakeup(m_multi);
    }
    std::deque<Done> Take() {
        std::lock_guard lock(m_mutex);
        // Empties the outbox in one move and lets go of the lock before the caller looks at the
        // results. The caller calls Fetch while going through them, which takes the same mutex and
        // would deadlock if it were still held.
        return std::exchange(m_outbox, {});
    }

private:
    // The state of one transfer. It lives on the heap because curl keeps its address for the
    // callbacks until the transfer is over.
    struct Easy {
        int index;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        static_cast<Easy*>(user)->body.append(data, size * count);
        // Returning any other number than the bytes given makes curl abort the transfer.
        return size * count;
    }
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        std::string_view line(data, size * count);
        // Splits at the first colon, so the value keeps its leading space and line ending. The
        // status line and the blank line at the end have no colon and are passed over.
        if (auto colon = line.find(':'); colon != std::string_view::npos)
            static_cast<Easy*>(user)->headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
        return size * count;
    }

    void Run() {
        while (!m_stop) {
            std::deque<int> start;
            {
                std::lock_guard lock(m_mutex);
                start.swap(m_inbox);
            }
            for (int index : start) {
                auto* easy = new Easy{index, {}};
                CURL* e = curl_easy_init();
                curl_easy_setopt(e, CURLOPT_URL, m_url.c_str());
                // Time-outs must not use signals here, since the transfers run outside the main
                // thread.
                curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(e, CURLOPT_PROXY, "");
                curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Write);
                curl_easy_setopt(e, CURLOPT_WRITEDATA, easy);
                curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Header);
                curl_easy_setopt(e, CURLOPT_HEADERDATA, easy);
                curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 10'000L);
                // Bounds the whole transfer, so a server that never answers still yields a result
                // and MainLoop can end.
                curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 10'000L);
                curl_easy_setopt(e, CURLOPT_PRIVATE, easy);
                curl_multi_add_handle(m_multi, e);
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(m_multi, &left)) {
                if (m->msg != CURLMSG_DONE)
                    continue;
                Easy* easy = nullptr;
                long status = 0;
                // Leads from curl's handle back to the Easy set as CURLOPT_PRIVATE. Both values
                // have to be read before the handle is cleaned up.
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &easy);
                curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                curl_multi_remove_handle(m_multi, m->easy_handle);
                curl_easy_cleanup(m->easy_handle);
                {
                    std::lock_guard lock(m_mutex);
                    m_outbox.push_back(
                        {easy->index, m->data.result == CURLE_OK ? status : 0, std::move(easy->body)});
                }
                delete easy;
            }
            // Sleeps until a socket is ready, a curl timer is due or a wake-up comes; the second
            // is only the upper limit.
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    std::string m_url;
    CURLM* m_multi;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Guards the two queues. m_url needs no lock, as it is not changed once the thread runs.
    std::mutex m_mutex;
    std::deque<int> m_inbox;
    std::deque<Done> m_outbox;
};

Round ThroughBareLoop(const std::string& url) {
    // Built before the clock starts, so creating the thread and the multi handle is not counted,
    // just as the client is built before its clock.
    BareLoop loop(url);
    Round round;
    round.latencies.resize(kRequests);
    std::vector<double> sentAt(kRequests);
    int sent = 0, done = 0;
    double start = bench::Now(), cpu = bench::CpuSeconds();
    auto sendOne = [&] {
        // Stamped before the index is handed over, so the latency includes the wait in both
        // queues. Only the main thread touches sentAt.
        sentAt[sent] = bench::Now();
        loop.Fetch(sent++);
    };
    while (sent < kInFlight)
        sendOne();
    MainLoop([&] { return done == kRequests; },
             [&] {
                 for (auto& d : loop.Take()) {
                     round.latencies[d.index] = bench::Now() - sentAt[d.index];
                     ++done;
                     round.failed += d.status == 200 && !d.body.empty() ? 0 : 1;
                     if (sent < kRequests)
                         sendOne();
                 }
             });
    round.seconds = bench::Now() - start;
    round.cpu = bench::CpuSeconds() - cpu;
    return round;
}

} // namespace

int main() {
    bench::ServerProcess server([](platform::testing::LoopbackHttpServer& http) {
        http.Get("/vr/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":"0","msg":"","body":{}})", "application/json");
        });
        http.set_tcp_nodelay(true);
    });
    // Has to come before the first BareLoop starts its thread, as curl's global set-up may not be
    // safe beside other threads using curl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::MainThread::Bind();
    bench::Report report;
    report.WatchListener(server.port(), "the benchmark's server");
    std::string url = server.Url("/vr/ping");

    std::vector<double> throughput, cpu, clientP99, bareP99, clientRate, bareRate, clientCpu, bareCpu;
    for (int r = 0; r < kRounds; ++r) {
        Round client, bare;
        bench::InTurn(
            r, [&] { client = ThroughClient(url); }, [&] { bare = ThroughBareLoop(url); });
        for (const Round* side : {&client, &bare}) {
            if (side->failed)
                report.Disturbed(std::to_string(side->failed) + " requests failed");
            for (double l : side->latencies)
                report.Latency(l, side == &client ? "a request through the client"
                                                  : "a request of the bare loop");
        }
        // Both sides send the same number of requests, so the ratio of rates is the inverted ratio
        // of times: 0.50 s bare against 0.40 s for the client gives 1.25, and higher is better.
        // For CPU lower is better: 60 us against 50 us gives 1.2.
        throughput.push_back(bare.seconds / client.seconds);
        cpu.push_back(client.cpu / bare.cpu);
        clientRate.push_back(kRequests / client.seconds);
        bareRate.push_back(kRequests / bare.seconds);
        // Seconds for the round to microseconds per request: 0.05 s over 1,000 requests is 50 us.
        clientCpu.push_back(client.cpu / kRequests * 1e6);
        bareCpu.push_back(bare.cpu / kRequests * 1e6);
        clientP99.push_back(bench::Percentile(client.latencies, 0.99) * 1000);
        bareP99.push_back(bench::Percentile(bare.latencies, 0.99) * 1000);
    }
    report.CheckSockets();
    server.Stop();

    char line[200];
    std::snprintf(line, sizeof line, "client: %.0f req/s, %.0f us CPU per request, p99 latency %.2f ms",
                  bench::Median(clientRate), bench::Median(clientCpu), bench::Median(clientP99));
    report.Note(line);
    std::snprintf(line, sizeof line,
                  "bare curl multi loop: %.0f req/s, %.0f us CPU per request, p99 latency %.2f ms",
                  bench::Median(bareRate), bench::Median(bareCpu), bench::Median(bareP99));
    report.Note(line);
    std::snprintf(line, sizeof line, "(medians of %d rounds of %d requests, %d in flight)", kRounds,
                  kRequests, kInFlight);
    report.Note(line);
    // Medians of the ratios taken within each round, so a slow spell that covers a whole round
    // weighs on both sides. They need not equal the quotient of the medians printed above.
    report.Ratio("http_throughput", bench::Median(throughput), bench::AtLeast(0.9));
    report.Ratio("http_cpu_per_request", bench::Median(cpu), bench::AtMost(1.2));
    return report.Finish();
}

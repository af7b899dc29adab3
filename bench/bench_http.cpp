// 1,000 GET requests to a loopback server, through CurlHttpClient and through a bare libcurl multi loop,
// with the same number of requests in flight; prints both rates and their ratio (goal: at least 0.8).
#include "engine/core/MainThread.h"
#include "platform/http/CurlHttpClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kRequests = 1000;
constexpr int kInFlight = 8;

struct Server {
    httplib::Server http;
    std::thread thread;
    int port{0};
    Server() {
        http.Get("/vr/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":"0","msg":"","body":{}})", "application/json");
        });
        http.set_tcp_nodelay(true);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~Server() {
        http.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/vr/ping"; }
};

Server& TheServer() {
    static Server server;
    return server;
}

double g_clientRate = 0;
double g_bareRate = 0;

void BM_CurlHttpClient(benchmark::State& state) {
    engine::MainThread::Bind();
    platform::CurlHttpClient client;
    std::string url = TheServer().Url();
    for (auto _ : state) {
        int sent = 0, done = 0, failed = 0;
        std::function<void()> sendOne = [&] {
            auto r = platform::HttpRequest::Create(url);
            r->onFinished = [&](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
                ++done;
                failed += result.status == 200 ? 0 : 1;
                if (sent < kRequests) {
                    ++sent;
                    sendOne();
                }
            };
            client.Send(r);
        };
        for (; sent < kInFlight; ++sent)
            sendOne();
        while (done < kRequests) {
            // A fast frame loop: drain, then give the CPU away (a spinning drain starves the queue's lock).
            engine::MainThread::Drain();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (failed)
            state.SkipWithError("some requests failed");
    }
    state.counters["req/s"] =
        benchmark::Counter(double(kRequests) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BareCurlMulti(benchmark::State& state) {
    std::string url = TheServer().Url();
    CURLM* multi = curl_multi_init();
    auto sink = +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; };
    for (auto _ : state) {
        int sent = 0, done = 0;
        auto add = [&] {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_URL, url.c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, sink);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_PROXY, "");
            curl_multi_add_handle(multi, e);
            ++sent;
        };
        while (sent < kInFlight)
            add();
        while (done < kRequests) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE)
                    continue;
                CURL* e = m->easy_handle;
                curl_multi_remove_handle(multi, e);
                curl_easy_cleanup(e);
                ++done;
                if (sent < kRequests)
                    add();
            }
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    curl_multi_cleanup(multi);
    state.counters["req/s"] =
        benchmark::Counter(double(kRequests) * state.iterations(), benchmark::Counter::kIsRate);
}

// Rates are read back from the reporter, after the runs.
class RateReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            auto it = run.counters.find("req/s");
            if (it == run.counters.end())
                continue;
            if (run.benchmark_name().find("CurlHttpClient") != std::string::npos)
                g_clientRate = it->second.value;
            else
                g_bareRate = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_CurlHttpClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BareCurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_bareRate > 0)
        std::printf("CurlHttpClient: %.0f req/s, bare curl multi: %.0f req/s, ratio %.2f (goal >= 0.80)\n",
                    g_clientRate, g_bareRate, g_clientRate / g_bareRate);
    return 0;
}

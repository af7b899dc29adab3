/*
 * Gets pictures over HTTP or from a file, decodes them off the main thread and saves copies to
 * disk. Get sends a request; its onFinished sorts the answer into a failure or a body, and a body
 * goes through OffMainThread to Decode, whose result comes back to the caller on the main thread.
 * ReadAsync takes the same way with ReadFile, while SaveCopyAsync and OnWorker use a separate disk
 * thread. Failures travel as ImageFetchResult values, and Cancel works by clearing callbacks.
 */
#include "widgets/images/ImageFetch.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/Services.h"

#include <fmt/core.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace vr {

struct ImageFetch::Fetch {
    // The request holds the fetch through its callbacks, not the other way round.
    std::weak_ptr<platform::HttpRequest> request;
    Done done;
    bool tooLarge{false};
};

namespace {

bool IsPng(const std::string& b) {
    return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

bool IsJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
           static_cast<uint8_t>(b[2]) == 0xFF;
}

ImageFetchResult Failed(ImageFetchResult::Failure failure, std::string error, int status = 0) {
    ImageFetchResult r;
    r.failure = failure;
    r.error = std::move(error);
    r.status = status;
    return r;
}

// Worker threads; one set per engine. Work queued when the engine ends is still done (a copy being
// written is not lost); what it posts is then never run.
class PictureWork {
public:
    explicit PictureWork(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Run(); });
    }
    ~PictureWork() {
        {
            // Set under the lock, or a worker that has just tested the condition and is about to
            // sleep could miss the wake-up.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // After the wait an empty queue means that m_stop is set; a stop with jobs left goes
            // on until they are done.
            if (m_jobs.empty())
                return;
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            // The lock is open while the job runs, so Push and the other workers can go on, and a
            // job may push another. A job must not throw: nothing here catches it, and an
            // exception leaving a thread ends the program.
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop{false};
    std::vector<std::thread> m_threads;
};

// Decoding has threads of its own, so that it never waits behind a copy being synced to disk.
struct DecodeWork final : PictureWork {
    // hardware_concurrency may return 0, which still gives one thread; 6 gives 3, and 16 is held
    // to 4.
    DecodeWork() : PictureWork(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u)) {}
};
// With one thread the jobs run in the order they were pushed, so two writes queued here for the
// same file do not overlap and the later one stays.
struct DiskWork final : PictureWork {
    DiskWork() : PictureWork(1) {}
};

PictureWork& Decoding() {
    return engine::Engine::Current().Service<DecodeWork>();
}

PictureWork& Disk() {
    return engine::Engine::Current().Service<DiskWork>();
}

// Runs `work` on a worker and hands its result to `then` on the main thread.
template <typename Result>
void OffMainThread(std::function<Result()> work, std::function<void(Result)> then) {
    Decoding().Push([work = std::move(work), then = std::move(then)]() mutable {
        auto result = std::make_shared<Result>(work());
        engine::MainThread::Post([then = std::move(then), result] { then(std::move(*result)); });
    });
}

} // namespace

// A failed connection or a server error may pass, as may 408 (timeout) and 429 (too many
// requests). A 404, or bytes that cannot be decoded, would likely fail the same way again.
bool ImageFetchResult::retryable() const {
    if (failure == Failure::Connection)
        return true;
    return failure == Failure::Protocol && (status >= 500 || status == 408 || status == 429);
}

std::string_view ImageFetchResult::FailureName(Failure failure) {
    switch (failure) {
    case Failure::None:
        return "Success";
    case Failure::Connection:
        return "ConnectionError";
    case Failure::Protocol:
        return "ProtocolError";
    case Failure::DataProcessing:
        return "DataProcessingError";
    }
    return "";
}

// The cheap tests come first, and bytes without a PNG or JPEG signature never reach the decoder.
// LoadImage gets a copy, because the original bytes move into the result's encoded field, the form
// that SaveCopyAsync takes.
ImageFetchResult ImageFetch::Decode(std::string bytes) {
    if (bytes.empty())
        return Failed(ImageFetchResult::Failure::DataProcessing, "the picture is empty");
    if (static_cast<int64_t>(bytes.size()) > kMaxBytes)
        return Failed(
            ImageFetchResult::Failure::DataProcessing,
            fmt::format("the picture of {} bytes is larger than {} bytes", bytes.size(), kMaxBytes));
    if (!IsPng(bytes) && !IsJpeg(bytes))
        return Failed(ImageFetchResult::Failure::DataProcessing, "neither a PNG nor a JPEG");
    auto texture = engine::Texture2D::Create(0, 0);
    std::string error;
    if (!texture->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error))
        return Failed(ImageFetchResult::Failure::DataProcessing, error);
    ImageFetchResult r;
    r.texture = std::move(texture);
    r.encoded = std::move(bytes);
    return r;
}

ImageFetchResult ImageFetch::ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return Failed(ImageFetchResult::Failure::Connection,
                      "cannot read " + file.string() + ": " + ec.message());
    if (size > static_cast<uintmax_t>(kMaxBytes))
        return Failed(ImageFetchResult::Failure::DataProcessing,
                      fmt::format("{} holds {} bytes, more than a picture may", file.string(), size));
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return Failed(ImageFetchResult::Failure::Connection, "cannot read " + file.string());
    return Decode(std::move(bytes));
}

void ImageFetch::OnWorker(std::function<void()> job) {
    Disk().Push(std::move(job));
}

void ImageFetch::ReadAsync(const std::filesystem::path& file, Read done) {
    OffMainThread<ImageFetchResult>([file] { return ReadFile(file); }, std::move(done));
}

void ImageFetch::SaveCopyAsync(const std::filesystem::path& file, const engine::Texture2D& texture,
                               const std::string& encoded, std::string what) {
    // the worker gets its own bytes or pixels: the texture stays the main thread's
    std::shared_ptr<engine::Texture2D> pixels;
    std::string png;
    // PNG bytes are written as they came; anything else, such as a JPEG, is encoded again from the
    // pixels, so the copy is a PNG either way.
    if (IsPng(encoded))
        png = encoded;
    else
        pixels = std::make_shared<engine::Texture2D>(texture);
    Disk().Push([file, png = std::move(png), pixels, what = std::move(what)]() mutable {
        if (pixels) {
            auto bytes = pixels->EncodeToPNG();
            png.assign(bytes.begin(), bytes.end());
        }
        // Stopping here keeps an existing file from being replaced by an empty one.
        if (png.empty()) {
            engine::Log::Warning("保存图片到本地失败: " + what);
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (auto err = engine::AtomicFile::Write(file, png, engine::AtomicFile::Existing::Replace, 0644))
            engine::Log::Error("[Images]: the copy of " + what + " was not written: " + err.message());
    });
}

// The caller may drop the returned handle, since onFinished keeps the fetch alive; it serves for
// Cancel.
ImageFetch::Pending ImageFetch::Get(const std::string& url, const Options& options, Done done) {
    auto fetch = std::make_shared<Fetch>();
    fetch->done = std::move(done);
    auto request = platform::HttpRequest::Create(url);
    fetch->request = request;
    if (options.timeout > 0)
        request->timeout = options.timeout;
    for (const auto& [name, value] : options.headers)
        request->headers().Add(name, value);
    // A body past the limit is cut off as soon as its size shows, announced or received.
    std::weak_ptr<Fetch> weak = fetch;
    request->onDownloadProgress = [weak](int64_t received, int64_t total) {
        auto f = weak.lock();
        if (!f || f->tooLarge || (received <= kMaxBytes && total <= kMaxBytes))
            return;
        // Set before the abort, so that an onFinished caused by it finds the flag.
        f->tooLarge = true;
        if (auto r = f->request.lock())
            platform::Services::http().Abort(r);
    };
    request->onFinished = [fetch, answered = options.answered](const platform::HttpRequestPtr& r,
                                                               const platform::HttpResult& answer) {
        auto finish = [fetch, r](ImageFetchResult result) {
            if (auto done = std::move(fetch->done))
                done(r, std::move(result));
        };
        // Tested first: an aborted request may also come without an answer, and would then count
        // as a retryable connection failure.
        if (fetch->tooLarge) {
            finish(Failed(ImageFetchResult::Failure::DataProcessing,
                          fmt::format("the answer is larger than {} bytes", kMaxBytes)));
        } else if (!answer.hasAnswer()) {
            auto result = Failed(ImageFetchResult::Failure::Connection, answer.errorText);
            result.transport = answer.error;
            finish(std::move(result));
        } else if (answer.status < 200 || answer.status > 299) {
            auto result = Failed(ImageFetchResult::Failure::Protocol, fmt::format("status {}", answer.status),
                                 answer.status);
            // At most 256 bytes are kept, and control characters other than a line break, tabs
            // included, become question marks.
            result.answerText = answer.body.substr(0, 256);
            for (char& c : result.answerText)
                if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
                    c = '?';
            finish(std::move(result));
        } else {
            int status = answer.status;
            if (answered)
                answered();
            OffMainThread<ImageFetchResult>(
                [body = answer.body, status]() mutable {
                    auto result = Decode(std::move(body));
                    // The status is kept on a failed decode too: a 200 with an HTML page ends as
                    // DataProcessing with status 200, which is not retryable.
                    result.status = status;
                    return result;
                },
                finish);
        }
        r->onDownloadProgress = nullptr;
    };
    platform::Services::http().Send(request);
    return fetch;
}

void ImageFetch::Cancel(const Pending& fetch) {
    if (!fetch)
        return;
    // Clearing done also silences a picture already being decoded, since finish tests it on the
    // main thread afterwards. No lock guards it, so Cancel belongs on the main thread.
    fetch->done = nullptr;
    if (auto r = fetch->request.lock()) {
        // Both handlers go before the abort, so that it cannot call back into the cancelled fetch.
        r->onFinished = nullptr;
        r->onDownloadProgress = nullptr;
        platform::Services::http().Abort(r);
    }
}

} // namespace vr

/*
 * Loads photos and single video frames from disk into RGBA textures on one background thread. Each
 * load call makes a task, queues a job that shares it, and returns the task at once for the caller
 * to poll. The job decodes the file, shrinks the picture through swscale, and settles the task
 * with a texture or an error text. Jobs run one at a time in the order they were queued, so a slow
 * video holds back whatever waits behind it.
 */
#include "platform/Gallery.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace platform {

bool GalleryTask::IsCompleted() const {
    std::lock_guard lock(m_mutex);
    return m_completed;
}

bool GalleryTask::IsFaulted() const {
    std::lock_guard lock(m_mutex);
    // A fault is a finished task without a picture, so a task still at work is not faulted.
    return m_completed && !m_picture;
}

std::string GalleryTask::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::shared_ptr<engine::Texture2D> GalleryTask::result() const {
    std::lock_guard lock(m_mutex);
    return m_picture;
}

// The first outcome wins: a later Complete or Fail changes nothing. A null picture becomes a fault
// with its own text.
void GalleryTask::Complete(std::shared_ptr<engine::Texture2D> picture) {
    std::lock_guard lock(m_mutex);
    if (m_completed)
        return;
    m_completed = true;
    m_picture = std::move(picture);
    if (!m_picture)
        m_error = "no picture";
}

void GalleryTask::Fail(std::string error) {
    std::lock_guard lock(m_mutex);
    if (m_completed)
        return;
    m_completed = true;
    m_error = std::move(error);
}

namespace {

// The size that fits within maxSize on the longer side; pictures are never scaled up.
void FitSize(int w, int h, int maxSize, int& outW, int& outH) {
    outW = w;
    outH = h;
    int longer = std::max(w, h);
    if (maxSize <= 0 || longer <= maxSize)
        return;
    // For 4000 x 3000 and maxSize 1000 the scale is 0.25, giving 1000 x 750.
    double scale = static_cast<double>(maxSize) / longer;
    // The short side of a long thin picture could round to 0 (5000 x 10 at maxSize 100 gives 0.2),
    // so each side is held at 1 or more.
    outW = std::max(1, static_cast<int>(std::lround(w * scale)));
    outH = std::max(1, static_cast<int>(std::lround(h * scale)));
}

// Converts (and scales) one picture into a new RGBA texture; null when swscale refuses it.
std::shared_ptr<engine::Texture2D> ToTexture(const uint8_t* const planes[], const int strides[], int w, int h,
                                             AVPixelFormat format, int maxSize) {
    int outW = 0, outH = 0;
    FitSize(w, h, maxSize, outW, outH);
    SwsContext* sws =
        sws_getContext(w, h, format, outW, outH, AV_PIX_FMT_RGBA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!sws)
        return nullptr;
    auto texture = engine::Texture2D::Create(outW, outH);
    uint8_t* dst[4] = {texture->pixels().data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {outW * 4, 0, 0, 0};
    int rows = sws_scale(sws, planes, strides, 0, h, dst, dstStride);
    sws_freeContext(sws);
    if (rows <= 0)
        return nullptr;
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> ReadPhoto(const std::string& path, int maxSize, std::string& error) {
    constexpr uintmax_t kMaxPhotoBytes = uintmax_t{64} << 20;
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file is turned away without
    // filling memory. The cap is 64 << 20 = 67,108,864 bytes, and a file of exactly that size
    // still passes.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxPhotoBytes) {
        error = ec ? "cannot read " + path + ": " + ec.message() : path + " is too large for a photo";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    engine::Texture2D decoded(0, 0);
    if (!decoded.LoadImage(bytes, &error))
        return nullptr;
    const uint8_t* planes[4] = {decoded.pixels().data(), nullptr, nullptr, nullptr};
    int strides[4] = {decoded.width() * 4, 0, 0, 0};
    auto texture = ToTexture(planes, strides, decoded.width(), decoded.height(), AV_PIX_FMT_RGBA, maxSize);
    if (!texture)
        error = "the photo could not be scaled";
    return texture;
}

// These deleters let unique_ptr release the FFmpeg objects on every return path. FFmpeg wants the
// address of a pointer, here the parameter's.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::shared_ptr<engine::Texture2D> ReadVideoFrame(const std::string& path, int maxSize, double seconds,
                                                  std::string& error) {
    AVFormatContext* opened = nullptr;
    if (int rc = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); rc < 0) {
        error = "cannot open " + path + ": " + AvError(rc);
        return nullptr;
    }
    // Ownership is taken only after a successful open, as avformat_open_input frees the context
    // itself when it fails.
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (int rc = avformat_find_stream_info(format.get(), nullptr); rc < 0) {
        error = "no streams in " + path + ": " + AvError(rc);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        error = "no video in " + path;
        return nullptr;
    }
    AVStream* stream = format->streams[index];
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        error = "cannot decode the video of " + path;
        return nullptr;
    }
    // Seconds become ticks of the stream's time base: 2.5 s at 1/90000 is 225000. A stream need
    // not start at 0, so its start time is added when known.
    int64_t target = static_cast<int64_t>(seconds / av_q2d(stream->time_base));
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // From the key frame before the time on; a file that cannot seek is read from its start.
    av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVFrame, FrameFreer> kept(av_frame_alloc());
    bool haveFrame = false, reached = false, flushed = false;
    // Moves each decoded frame into kept and stops at the first one at or past the target. If the
    // video ends earlier, kept still holds the last frame decoded, and that one is used. A frame
    // without a timestamp can be kept but never ends the search.
    auto drain = [&] {
        while (!reached && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            // av_frame_move_ref overwrites its destination without releasing it, so the old frame
            // has to be dropped first.
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            haveFrame = true;
            int64_t pts = kept->best_effort_timestamp;
            reached = pts != AV_NOPTS_VALUE && pts >= target;
        }
    };
    while (!reached && !flushed) {
        int rc = av_read_frame(format.get(), packet.get());
        if (rc < 0) {
            // A null packet puts the decoder in draining mode, so frames it still held back come
            // out. A read error is handled like the end of the file.
            avcodec_send_packet(decoder.get(), nullptr);
            flushed = true;
        } else {
            if (packet->stream_index == index)
                avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        // Emptying the decoder after each packet leaves it ready to accept the next one.
        drain();
    }
    if (!haveFrame) {
        error = "no frame could be decoded from " + path;
        return nullptr;
    }
    // The size comes from the file, so it is bounded before ToTexture allocates; with maxSize 0
    // the texture is as large as the frame.
    if (kept->width <= 0 || kept->height <= 0 || kept->width > engine::Texture2D::kMaxDecodeSide ||
        kept->height > engine::Texture2D::kMaxDecodeSide) {
        error = "the video frame of " + path + " has an unusable size";
        return nullptr;
    }
    auto texture = ToTexture(kept->data, kept->linesize, kept->width, kept->height,
                             static_cast<AVPixelFormat>(kept->format), maxSize);
    if (!texture)
        error = "the video frame of " + path + " could not be converted";
    return texture;
}

} // namespace

struct FileGallery::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stop{false};
    std::thread thread;

    Worker() {
        // Started in the constructor body, when the mutex, the queue and the flag it uses already
        // exist.
        thread = std::thread([this] {
            std::unique_lock lock(mutex);
            for (;;) {
                wake.wait(lock, [this] { return stop || !jobs.empty(); });
                // The flag is looked at before the queue, so jobs still waiting at shutdown are
                // dropped without being run.
                if (stop)
                    return;
                auto job = std::move(jobs.front());
                jobs.pop_front();
                // The lock is released while a job runs, so Push does not wait for a decode.
                lock.unlock();
                job();
                lock.lock();
            }
        });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        // Waits for the job in progress, if there is one, as the thread uses this object's
        // members.
        thread.join();
    }
    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }
};

FileGallery::FileGallery() : m_worker(std::make_unique<Worker>()) {}
FileGallery::~FileGallery() = default;

namespace {
void Finish(GalleryTask& task, std::shared_ptr<engine::Texture2D> picture, const std::string& error,
            bool mipmaps) {
    if (!picture) {
        task.Fail(error);
        return;
    }
    // Set before Complete, since from then on another thread can take the picture.
    picture->mipmaps = mipmaps;
    task.Complete(std::move(picture));
}
} // namespace

std::shared_ptr<GalleryTask> FileGallery::LoadImageAtPath(const std::string& path, int maxSize,
                                                          bool generateMipmaps) {
    auto task = std::make_shared<GalleryTask>();
    // The captures are copies because the job can run after this call has returned; the shared
    // task stays alive even if the caller lets go of it.
    m_worker->Push([task, path, maxSize, generateMipmaps] {
        std::string error;
        auto picture = ReadPhoto(path, maxSize, error);
        Finish(*task, std::move(picture), error, generateMipmaps);
    });
    return task;
}

std::shared_ptr<GalleryTask> FileGallery::GetVideoThumbnail(const std::string& path, int maxSize,
                                                            double captureTimeSeconds, bool generateMipmaps) {
    auto task = std::make_shared<GalleryTask>();
    m_worker->Push([task, path, maxSize, captureTimeSeconds, generateMipmaps] {
        std::string error;
        auto picture = ReadVideoFrame(path, maxSize, captureTimeSeconds, error);
        Finish(*task, std::move(picture), error, generateMipmaps);
    });
    return task;
}

} // namespace platform

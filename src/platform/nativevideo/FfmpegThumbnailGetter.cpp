// Small frames of a clip on FFmpeg: seek to the key frame at or before the time, decode forward to the
// first frame at or after it, scale to RGBA. Requests in rising order that fall before the next key frame
// go on decoding without a new seek.
#include "platform/NativeVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <new>

namespace thumb_detail {

struct ThumbnailGetter {
    AVFormatContext* format{nullptr};
    AVCodecContext* codec{nullptr};
    SwsContext* scaler{nullptr};
    AVPacket* packet{nullptr};
    AVFrame* frame{nullptr};
    AVFrame* previous{nullptr};
    int stream{-1};
    int width{0};
    int height{0};
    // Stream time of the last frame decoded; AV_NOPTS_VALUE before the first or after a failure.
    int64_t decodedTs{AV_NOPTS_VALUE};
    bool ended{false};

    ~ThumbnailGetter() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_frame_free(&previous);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

bool Open(ThumbnailGetter& g, const char* path) {
    if (avformat_open_input(&g.format, path, nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(g.format, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    g.stream = av_find_best_stream(g.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (g.stream < 0 || !decoder)
        return false;
    g.codec = avcodec_alloc_context3(decoder);
    if (!g.codec || avcodec_parameters_to_context(g.codec, g.format->streams[g.stream]->codecpar) < 0)
        return false;
    // As many decoding threads as the machine offers, as the ffmpeg tool takes: a row of thumbnails is a
    // short burst, and waiting on two threads made it the slower of the two.
    g.codec->thread_count = 0;
    if (avcodec_open2(g.codec, decoder, nullptr) < 0)
        return false;
    g.packet = av_packet_alloc();
    g.frame = av_frame_alloc();
    g.previous = av_frame_alloc();
    return g.packet && g.frame && g.previous;
}

// The next decoded frame into g.frame; false at the end of the stream or on an error.
bool DecodeNext(ThumbnailGetter& g) {
    while (true) {
        int rc = avcodec_receive_frame(g.codec, g.frame);
        if (rc == 0) {
            g.decodedTs = g.frame->best_effort_timestamp;
            return true;
        }
        if (rc != AVERROR(EAGAIN) || g.ended)
            return false;
        rc = av_read_frame(g.format, g.packet);
        if (rc < 0) {
            g.ended = true;
            avcodec_send_packet(g.codec, nullptr);
            continue;
        }
        if (g.packet->stream_index == g.stream)
            avcodec_send_packet(g.codec, g.packet);
        av_packet_unref(g.packet);
    }
}

bool Seek(ThumbnailGetter& g, int64_t target) {
    if (av_seek_frame(g.format, g.stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(g.format, g.stream, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    avcodec_flush_buffers(g.codec);
    g.ended = false;
    g.decodedTs = AV_NOPTS_VALUE;
    av_frame_unref(g.previous);
    return true;
}

// Whether decoding on from the last frame reaches the target without passing a key frame that a seek
// would start from.
bool CanDecodeOn(ThumbnailGetter& g, int64_t target) {
    if (g.decodedTs == AV_NOPTS_VALUE || target < g.decodedTs || g.ended)
        return false;
    AVStream* s = g.format->streams[g.stream];
    int key = av_index_search_timestamp(s, target, AVSEEK_FLAG_BACKWARD);
    if (key < 0)
        return true;
    const AVIndexEntry* entry = avformat_index_get_entry(s, key);
    return entry && entry->timestamp <= g.decodedTs;
}

int Scale(ThumbnailGetter& g, const AVFrame* f, uint8_t* data) {
    g.scaler =
        sws_getCachedContext(g.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), g.width,
                             g.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!g.scaler)
        return -4;
    uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
    int strides[4] = {g.width * 4, 0, 0, 0};
    if (sws_scale(g.scaler, f->data, f->linesize, 0, f->height, planes, strides) != g.height)
        return -4;
    return 0;
}

} // namespace thumb_detail

using thumb_detail::ThumbnailGetter;

extern "C" void* thumbnailgetter_get(const char* video_path, int32_t width, int32_t height) {
    if (!video_path || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return nullptr;
    av_log_set_level(AV_LOG_ERROR);
    auto* g = new (std::nothrow) ThumbnailGetter;
    if (!g)
        return nullptr;
    g->width = width;
    g->height = height;
    if (!thumb_detail::Open(*g, video_path)) {
        delete g;
        return nullptr;
    }
    return g;
}

extern "C" int32_t thumbnailgetter_get_thumbnail(void* getter, float seconds, uint8_t* data) {
    if (!getter || !data)
        return -1;
    auto& g = *static_cast<ThumbnailGetter*>(getter);
    std::memset(data, 0, static_cast<size_t>(g.width) * g.height * 4);
    if (!std::isfinite(seconds) || seconds < 0)
        return -1;
    AVStream* s = g.format->streams[g.stream];
    int64_t target =
        av_rescale_q(static_cast<int64_t>(std::llround(double(seconds) * 1e6)), {1, 1000000}, s->time_base);
    if (s->start_time != AV_NOPTS_VALUE)
        target += s->start_time;
    if (!thumb_detail::CanDecodeOn(g, target) && !thumb_detail::Seek(g, target))
        return -2;
    // A frame already decoded at or after the target (the last request's) serves again.
    if (g.decodedTs != AV_NOPTS_VALUE && g.decodedTs >= target && g.frame->data[0])
        return thumb_detail::Scale(g, g.frame, data);
    while (thumb_detail::DecodeNext(g)) {
        if (g.frame->best_effort_timestamp == AV_NOPTS_VALUE || g.frame->best_effort_timestamp >= target)
            return thumb_detail::Scale(g, g.frame, data);
        av_frame_unref(g.previous);
        av_frame_move_ref(g.previous, g.frame);
    }
    // Past the clip's end: its last frame.
    if (g.previous->data[0]) {
        g.decodedTs = AV_NOPTS_VALUE;
        return thumb_detail::Scale(g, g.previous, data);
    }
    g.decodedTs = AV_NOPTS_VALUE;
    return -3;
}

extern "C" int32_t thumbnailgetter_destroy(void* getter) {
    delete static_cast<ThumbnailGetter*>(getter);
    return 0;
}

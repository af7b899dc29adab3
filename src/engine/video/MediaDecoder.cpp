#include "engine/video/MediaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine::video {

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// The containers a clip may come in. Playlists and manifests (HLS, DASH, concat, ...) are not among
// them: they name further addresses, which the demuxer would fetch past the app's HTTP client.
constexpr const char* kContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,mpegts,wav,mp3,aac,ogg,h264,hevc";
// A live address is read by the library itself, over these protocols only.
constexpr const char* kLiveContainers = "flv,live_flv,hls,mpegts,mov,mp4";
constexpr const char* kLiveProtocols = "rtmp,rtmps,tcp,tls,http,https,hls,crypto";
// A stream whose packets keep failing is broken, not merely damaged in a spot.
constexpr int kMaxConsecutiveDecodeErrors = 32;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

double Seconds(int64_t ts, AVRational tb) {
    return static_cast<double>(ts) * av_q2d(tb);
}

VideoFrame::Matrix MatrixOf(const AVFrame& f) {
    switch (f.colorspace) {
    case AVCOL_SPC_BT709:
        return VideoFrame::Matrix::Bt709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return VideoFrame::Matrix::Bt2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_SMPTE240M:
        return VideoFrame::Matrix::Bt601;
    default:
        // Untagged: HD and larger pictures are made for BT.709 screens, smaller ones are SD video.
        if (f.color_primaries == AVCOL_PRI_BT2020)
            return VideoFrame::Matrix::Bt2020;
        return f.width >= 1280 || f.height > 576 ? VideoFrame::Matrix::Bt709 : VideoFrame::Matrix::Bt601;
    }
}

// The layouts the upload takes as the decoder wrote them (8- and 10-bit 4:2:0).
bool ByReference(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUV420P10LE;
}

// The decoder's picture as a frame: 8- and 10-bit 4:2:0 keep the decoder's own buffers (a new
// reference, no copy); other layouts are converted to 8-bit 4:2:0. Null when they cannot be.
std::shared_ptr<VideoFrame> MakeFrame(const AVFrame& f, SwsContext*& sws) {
    auto out = std::make_shared<VideoFrame>();
    out->width = f.width;
    out->height = f.height;
    out->matrix = MatrixOf(f);
    auto fmt = static_cast<AVPixelFormat>(f.format);
    out->fullRange = f.color_range == AVCOL_RANGE_JPEG || fmt == AV_PIX_FMT_YUVJ420P;
    bool eight = fmt == AV_PIX_FMT_YUV420P || fmt == AV_PIX_FMT_YUVJ420P;
    if (ByReference(fmt) && f.buf[0]) {
        AVFrame* ref = av_frame_clone(&f);
        if (!ref)
            return nullptr;
        std::shared_ptr<AVFrame> held(ref, [](AVFrame* p) { av_frame_free(&p); });
        out->format = eight ? VideoFrame::Format::I420 : VideoFrame::Format::I420P10;
        for (int i = 0; i < 3; ++i) {
            if (ref->linesize[i] <= 0) // rows bottom-up: not a layout the upload takes
                return nullptr;
            out->data[size_t(i)] = ref->data[i];
            out->strides[size_t(i)] = ref->linesize[i];
        }
        out->buffers = std::move(held);
        return out;
    }
    sws = sws_getCachedContext(sws, f.width, f.height, fmt, f.width, f.height, AV_PIX_FMT_YUV420P,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws)
        return nullptr;
    // Keep the levels as they are: the shader applies the frame's range.
    const int* coefs = sws_getCoefficients(SWS_CS_DEFAULT);
    int range = out->fullRange ? 1 : 0;
    sws_setColorspaceDetails(sws, coefs, range, coefs, range, 0, 1 << 16, 1 << 16);
    out->format = VideoFrame::Format::I420;
    int cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
    out->strides = {f.width, cw, cw};
    for (int i = 0; i < 3; ++i)
        out->planes[size_t(i)].resize(static_cast<size_t>(out->strides[size_t(i)]) *
                                      (i == 0 ? f.height : ch));
    uint8_t* dst[4] = {out->planes[0].data(), out->planes[1].data(), out->planes[2].data(), nullptr};
    int dstStride[4] = {out->strides[0], out->strides[1], out->strides[2], 0};
    sws_scale(sws, f.data, f.linesize, 0, f.height, dst, dstStride);
    return out;
}

bool TooLarge(int width, int height) {
    return width > MediaDecoder::kMaxVideoWidth || height > MediaDecoder::kMaxVideoHeight;
}

std::string TooLargeMessage(int width, int height) {
    return "the picture of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
           std::to_string(MediaDecoder::kMaxVideoWidth) + "x" + std::to_string(MediaDecoder::kMaxVideoHeight);
}

// Picture buffers of the layouts handed on by reference, from mappings of their own. The library zeroes
// each new buffer of its own while the decoder's frame threads wait for it (they take buffers under one
// lock): 44 MB at 8K, of pages the kernel hands out zeroed anyway. Large ones ask for huge pages, which
// fault in 512 times fewer steps and cost the decoder's reads of reference pictures fewer TLB misses.
class PictureBuffers {
public:
    ~PictureBuffers() { av_buffer_pool_uninit(&m_pool); } // freed once the last picture is let go

    static bool Takes(const AVFrame& f) { return ByReference(f.format); }

    static int Get(AVCodecContext* ctx, AVFrame* f, int flags) {
        auto* self = static_cast<PictureBuffers*>(ctx->opaque);
        if (self && TooLarge(f->width, f->height)) { // a stream larger than its header said: no memory for it
            self->m_refused.store(uint64_t(uint32_t(f->width)) << 32 | uint32_t(f->height));
            return AVERROR(EINVAL);
        }
        if (!self || !Takes(*f) || !(ctx->codec->capabilities & AV_CODEC_CAP_DR1))
            return avcodec_default_get_buffer2(ctx, f, flags);
        return self->Fill(ctx, *f) ? 0 : avcodec_default_get_buffer2(ctx, f, flags);
    }

    // On the thread that takes the decoded pictures: every mapping made so far, on the decoder's own
    // threads, is seen made here (the library hands pictures between its threads in ways the thread
    // sanitizer cannot follow, so it would take a picture's first rows for a race with its mapping).
    void Received() const { (void)m_mapped.load(std::memory_order_acquire); }

    // The size of a picture refused for being larger than the player takes; 0x0 while none was. The
    // library drops a picture it got no buffer for without a word.
    std::pair<int, int> refused() const {
        uint64_t size = m_refused.load();
        return {int(size >> 32), int(size & 0xffffffff)};
    }

private:
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr int kAlign = 64; // the widest vector loads the decoders use

    bool Fill(AVCodecContext* ctx, AVFrame& f) {
        auto fmt = static_cast<AVPixelFormat>(f.format);
        int w = f.width, h = f.height;
        int align[AV_NUM_DATA_POINTERS];
        avcodec_align_dimensions2(ctx, &w, &h, align);
        // Widen until every row length is aligned; the planes' row lengths keep their ratios.
        int linesize[4] = {};
        for (int tries = 0;; ++tries) {
            if (tries > 16 || av_image_fill_linesizes(linesize, fmt, w) < 0)
                return false;
            bool aligned = true;
            for (int i = 0; i < 3; ++i)
                aligned =
                    aligned && linesize[i] % kAlign == 0 && (align[i] <= 0 || linesize[i] % align[i] == 0);
            if (aligned)
                break;
            w += w & ~(w - 1);
        }
        ptrdiff_t rows[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
        size_t sizes[4] = {};
        if (av_image_fill_plane_sizes(sizes, fmt, h, rows) < 0)
            return false;
        size_t offsets[3], total = 0;
        for (int i = 0; i < 3; ++i) {
            offsets[i] = total;
            // room past each plane for the decoders' reads beyond its last row
            total += (sizes[i] + 16 + kAlign - 1) & ~size_t(kAlign - 1);
        }
        AVBufferRef* buf = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A new picture size: the old pool goes with its last picture. The pool maps only in
            // Fill, while this lives.
            if (!m_pool || m_poolSize != total) {
                av_buffer_pool_uninit(&m_pool);
                m_pool = av_buffer_pool_init2(total, this, &Map, nullptr);
                m_poolSize = total;
            }
            if (m_pool)
                buf = av_buffer_pool_get(m_pool);
        }
        if (!buf)
            return false;
        f.buf[0] = buf;
        for (int i = 0; i < 3; ++i) {
            f.data[i] = buf->data + offsets[i];
            f.linesize[i] = linesize[i];
        }
        f.extended_data = f.data;
        return true;
    }

    static void Unmap(void* length, uint8_t* data) { munmap(data, reinterpret_cast<uintptr_t>(length)); }

    static AVBufferRef* Map(void* self, size_t size) {
        size_t length = (size + 4095) & ~size_t(4095);
        bool huge = length >= kHugePage;
        size_t mapped = length + (huge ? kHugePage : 0);
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        auto* base = static_cast<uint8_t*>(p);
        if (huge) { // on a huge page boundary: the rest of the mapping goes back
            auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) &
                                                     ~uintptr_t(kHugePage - 1));
            if (start > base)
                munmap(base, size_t(start - base));
            if (size_t tail = mapped - size_t(start - base) - length)
                munmap(start + length, tail);
            base = start;
            madvise(base, length, MADV_HUGEPAGE);
        }
        AVBufferRef* buf =
            av_buffer_create(base, size, &Unmap, reinterpret_cast<void*>(uintptr_t(length)), 0);
        if (!buf) {
            munmap(base, length);
            return nullptr;
        }
        static_cast<PictureBuffers*>(self)->m_mapped.fetch_add(1, std::memory_order_release);
        return buf;
    }

    std::atomic<uint64_t> m_mapped{0};
    std::mutex m_mutex;
    AVBufferPool* m_pool{nullptr};
    size_t m_poolSize{0};
    std::atomic<uint64_t> m_refused{0};
};

// Why a stream's header is refused: a picture larger than the player takes, or absurd audio.
std::string Unusable(const AVCodecParameters& par) {
    if (par.codec_type == AVMEDIA_TYPE_VIDEO && TooLarge(par.width, par.height))
        return TooLargeMessage(par.width, par.height);
    if (par.codec_type == AVMEDIA_TYPE_AUDIO &&
        (par.sample_rate < 0 || par.sample_rate > MediaDecoder::kMaxSampleRate ||
         par.ch_layout.nb_channels > MediaDecoder::kMaxChannels))
        return "unusable audio: " + std::to_string(par.sample_rate) + " Hz, " +
               std::to_string(par.ch_layout.nb_channels) + " channels";
    return {};
}

// Whether an MP4's header already says all the player takes from a stream before decoding it: one H.264
// or HEVC picture stream with its size, a steady frame rate and its parameter sets, at most one AAC
// sound stream, start times and the duration. The library's stream probe would then add nothing the
// player uses before decoding: for H.264 it decodes the first picture on one thread (90 ms at 8K) only to
// learn its pixel layout, which the decoder finds again on its own. Any other file is probed as before.
bool HeaderSuffices(const AVFormatContext& fmt) {
    if (!fmt.iformat || std::strncmp(fmt.iformat->name, "mov,", 4) != 0 || fmt.duration == AV_NOPTS_VALUE ||
        fmt.duration <= 0)
        return false;
    int videos = 0, sounds = 0;
    for (unsigned i = 0; i < fmt.nb_streams; ++i) {
        const AVStream& st = *fmt.streams[i];
        const AVCodecParameters& par = *st.codecpar;
        if (st.start_time == AV_NOPTS_VALUE || par.extradata_size <= 0)
            return false;
        if (par.codec_type == AVMEDIA_TYPE_VIDEO &&
            (par.codec_id == AV_CODEC_ID_H264 || par.codec_id == AV_CODEC_ID_HEVC) && par.width > 0 &&
            par.height > 0 && st.r_frame_rate.num > 0 && st.r_frame_rate.den > 0 &&
            !(st.disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++videos;
        else if (par.codec_type == AVMEDIA_TYPE_AUDIO && par.codec_id == AV_CODEC_ID_AAC &&
                 par.sample_rate > 0 && par.ch_layout.nb_channels > 0)
            ++sounds;
        else
            return false;
    }
    return videos == 1 && sounds <= 1;
}

// The earliest start of the streams, as the probe would have put it into the container's start time.
int64_t StartOfStreams(const AVFormatContext& fmt) {
    int64_t start = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < fmt.nb_streams; ++i) {
        const AVStream& st = *fmt.streams[i];
        int64_t t = av_rescale_q(st.start_time, st.time_base, AV_TIME_BASE_Q);
        start = start == AV_NOPTS_VALUE ? t : std::min(start, t);
    }
    return start;
}

} // namespace

struct MediaDecoder::Impl {
    std::shared_ptr<ByteSource> source;
    int64_t pos{0};
    bool sourceFailed{false};
    bool live{false}; // read by the library from an address, not through a ByteSource
    const std::atomic<bool>* interrupt{nullptr};
    AVIOContext* avio{nullptr};
    AVFormatContext* fmt{nullptr};
    AVCodecContext* video{nullptr};
    AVCodecContext* audio{nullptr};
    int videoIndex{-1};
    int audioIndex{-1};
    PictureBuffers pictures; // outlives the video decoder, which takes its buffers from it
    SwsContext* sws{nullptr};
    SwrContext* swr{nullptr};
    // What the resampler reads: a stream's frames may differ from what its header said.
    AVChannelLayout swrLayout{};
    int swrFormat{-1};
    int swrRate{0};
    AVPacket* packet{av_packet_alloc()};
    AVFrame* frame{av_frame_alloc()};
    double startTime{0};
    double videoDuration{0};
    double nextAudioTime{0};
    int audioRate{48000};
    int audioChannels{2};
    bool demuxEnded{false};
    bool flushed{false};
    bool cutShort{false};
    int decodeErrors{0};

    ~Impl() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (fmt)
            avformat_close_input(&fmt);
        if (avio) {
            av_freep(&avio->buffer);
            avio_context_free(&avio);
        }
        sws_freeContext(sws);
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool SetUpResampler(const AVChannelLayout& layout, int format, int rate) {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        swrFormat = -1;
        if (rate <= 0 || rate > MediaDecoder::kMaxSampleRate || layout.nb_channels <= 0 ||
            layout.nb_channels > MediaDecoder::kMaxChannels || format < 0)
            return false;
        AVChannelLayout out{};
        av_channel_layout_default(&out, audioChannels);
        int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, audioRate,
                                    const_cast<AVChannelLayout*>(&layout),
                                    static_cast<AVSampleFormat>(format), rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (r < 0 || swr_init(swr) < 0 || av_channel_layout_copy(&swrLayout, &layout) < 0) {
            swr_free(&swr);
            return false;
        }
        swrFormat = format;
        swrRate = rate;
        return true;
    }

    // Whether the frame can be resampled, setting the resampler up again when the frame's layout,
    // format or rate changed.
    bool ResamplerTakes(const AVFrame& f) {
        if (f.nb_samples <= 0 || !f.extended_data || f.ch_layout.nb_channels <= 0)
            return false;
        AVChannelLayout layout{};
        if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, f.ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &f.ch_layout) < 0)
            return false;
        bool same = swr && f.format == swrFormat && f.sample_rate == swrRate &&
                    av_channel_layout_compare(&layout, &swrLayout) == 0;
        bool ok = same || SetUpResampler(layout, f.format, f.sample_rate);
        av_channel_layout_uninit(&layout);
        return ok;
    }

    static int ReadPacket(void* opaque, uint8_t* buf, int size) {
        auto& self = *static_cast<Impl*>(opaque);
        int64_t n = self.source->Read(self.pos, buf, size);
        if (n < 0) {
            self.sourceFailed = true;
            return AVERROR(EIO);
        }
        if (n == 0)
            return AVERROR_EOF;
        self.pos += n;
        return static_cast<int>(n);
    }

    static int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
        auto& self = *static_cast<Impl*>(opaque);
        int64_t size = self.source->Size();
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return size >= 0 ? size : AVERROR(ENOSYS);
        int64_t target;
        if (whence == SEEK_SET)
            target = offset;
        else if (whence == SEEK_CUR)
            target = self.pos + offset;
        else if (whence == SEEK_END && size >= 0)
            target = size + offset;
        else
            return AVERROR(EINVAL);
        if (target < 0)
            return AVERROR(EINVAL);
        self.pos = target;
        return target;
    }

    // The demuxer opens nothing of its own: every byte comes through the custom reader.
    static int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    }

    static int Interrupted(void* opaque) {
        auto& self = *static_cast<Impl*>(opaque);
        return self.interrupt && self.interrupt->load() ? 1 : 0;
    }
};

MediaDecoder::MediaDecoder() : m_impl(std::make_unique<Impl>()) {
    // Failures reach the player's error event; the library's own chatter stays out of the output.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}
MediaDecoder::~MediaDecoder() = default;

bool MediaDecoder::Fail(PlayerError code, std::string message) {
    m_errorCode = code;
    m_error = std::move(message);
    return false;
}

int MediaDecoder::DecoderThreadsFor(int width, int height, double frameRate, int cores) {
    // a third of what one core decodes of H.264 or HEVC here, in pixels a second: room for costlier
    // streams, while every thread more holds a picture or two of its own (90 MB at 8K)
    constexpr double kPixelsPerThread = 90e6;
    double rate =
        std::max(0.0, double(width)) * std::max(0.0, double(height)) * std::clamp(frameRate, 1.0, 240.0);
    int wanted = static_cast<int>(std::ceil(rate / kPixelsPerThread)) + 1;
    return std::clamp(wanted, 2, std::clamp(cores + 1, 2, 16));
}

bool MediaDecoder::Open(std::shared_ptr<ByteSource> source, const Options& options) {
    auto& d = *m_impl;
    d.source = std::move(source);
    d.interrupt = options.interrupt;
    d.audioRate = options.audioRate;
    d.audioChannels = options.audioChannels;

    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    d.avio = avio_alloc_context(buffer, kIoBufferSize, 0, &d, &Impl::ReadPacket, nullptr, &Impl::SeekPacket);
    if (!d.avio) {
        av_free(buffer);
        return Fail(PlayerError::LoadFailed, "out of memory");
    }
    d.fmt = avformat_alloc_context();
    d.fmt->pb = d.avio;
    d.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    d.fmt->interrupt_callback = {&Impl::Interrupted, &d};
    d.fmt->format_whitelist = av_strdup(kContainers);
    d.fmt->protocol_whitelist = av_strdup("none");
    d.fmt->io_open = &Impl::RefuseOpen;
    if (int r = avformat_open_input(&d.fmt, nullptr, nullptr, nullptr); r < 0) {
        d.fmt = nullptr; // freed by the failed open
        if (d.sourceFailed)
            return Fail(PlayerError::LoadFailed, "cannot read the stream: " + d.source->error());
        return Fail(PlayerError::LoadFailed, "not a media file (" + AvError(r) + ")");
    }
    return FinishOpen(options);
}

bool MediaDecoder::OpenLive(const std::string& url, const Options& options) {
    auto& d = *m_impl;
    d.live = true;
    d.interrupt = options.interrupt;
    d.audioRate = options.audioRate;
    d.audioChannels = options.audioChannels;
    d.fmt = avformat_alloc_context();
    d.fmt->interrupt_callback = {&Impl::Interrupted, &d};
    d.fmt->format_whitelist = av_strdup(kLiveContainers);
    d.fmt->protocol_whitelist = av_strdup(kLiveProtocols);
    // Little probing, so that the first picture comes soon; a server that stops sending for a few seconds
    // ends the read instead of holding it for ever.
    d.fmt->flags |= AVFMT_FLAG_NOBUFFER;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "rw_timeout", "5000000", 0);
    av_dict_set(&opts, "probesize", "500000", 0);
    av_dict_set(&opts, "analyzeduration", "1000000", 0);
    av_dict_set(&opts, "rtmp_live", "live", 0);
    int r = avformat_open_input(&d.fmt, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        d.fmt = nullptr;
        if (d.interrupt && d.interrupt->load())
            return Fail(PlayerError::LoadFailed, "closed");
        return Fail(PlayerError::LoadFailed, "cannot open the live stream (" + AvError(r) + ")");
    }
    return FinishOpen(options);
}

bool MediaDecoder::FinishOpen(const Options& options) {
    auto& d = *m_impl;
    // Looking for stream information already runs decoders: what the headers claim is checked first.
    for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
        if (auto problem = Unusable(*d.fmt->streams[i]->codecpar); !problem.empty())
            return Fail(PlayerError::DecodeFailed, problem);
    int64_t start = AV_NOPTS_VALUE;
    if (!d.live && HeaderSuffices(*d.fmt)) {
        start = StartOfStreams(*d.fmt);
    } else {
        if (int r = avformat_find_stream_info(d.fmt, nullptr); r < 0)
            return Fail(PlayerError::LoadFailed, "no stream information (" + AvError(r) + ")");
        start = d.fmt->start_time;
    }

    auto openDecoder = [&](AVMediaType type, int& index, AVCodecContext*& ctx, std::string& name) {
        index = av_find_best_stream(d.fmt, type, -1, -1, nullptr, 0);
        if (index < 0)
            return true;
        AVStream* st = d.fmt->streams[index];
        name = avcodec_get_name(st->codecpar->codec_id);
        if (auto problem = Unusable(*st->codecpar); !problem.empty())
            return Fail(PlayerError::DecodeFailed, problem);
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            return Fail(PlayerError::DecodeFailed, "no decoder for the codec " + name);
        ctx = avcodec_alloc_context3(codec);
        if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0)
            return Fail(PlayerError::DecodeFailed, "cannot set up the decoder for " + name);
        ctx->pkt_timebase = st->time_base;
        if (type == AVMEDIA_TYPE_VIDEO) {
            AVRational fr = av_guess_frame_rate(d.fmt, st, nullptr);
            ctx->thread_count =
                options.threads > 0
                    ? options.threads
                    : DecoderThreadsFor(st->codecpar->width, st->codecpar->height,
                                        fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 30,
                                        static_cast<int>(std::thread::hardware_concurrency()));
            ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            ctx->opaque = &d.pictures;
            ctx->get_buffer2 = &PictureBuffers::Get;
#if LIBAVCODEC_VERSION_MAJOR < 60
            // it is (buffers are taken under a lock of their own); later versions take every callback as safe
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            ctx->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
        }
        if (int r = avcodec_open2(ctx, codec, nullptr); r < 0)
            return Fail(PlayerError::DecodeFailed,
                        "cannot open the decoder for " + name + " (" + AvError(r) + ")");
        return true;
    };
    if (!openDecoder(AVMEDIA_TYPE_VIDEO, d.videoIndex, d.video, m_info.videoCodec))
        return false;
    if (options.decodeAudio && !openDecoder(AVMEDIA_TYPE_AUDIO, d.audioIndex, d.audio, m_info.audioCodec))
        return false;
    if (!d.video && !d.audio)
        return Fail(PlayerError::LoadFailed, "no audio or video stream");

    d.startTime = start == AV_NOPTS_VALUE ? 0 : static_cast<double>(start) / AV_TIME_BASE;
    m_info.duration = d.fmt->duration == AV_NOPTS_VALUE || d.fmt->duration <= 0
                          ? kUnknownDuration
                          : static_cast<double>(d.fmt->duration) / AV_TIME_BASE;
    if (d.live)
        m_info.duration = kUnknownDuration;
    m_info.seekable = !d.live && d.source->Size() >= 0 && std::isfinite(m_info.duration);
    if (d.video) {
        AVStream* st = d.fmt->streams[d.videoIndex];
        m_info.hasVideo = true;
        m_info.width = d.video->width;
        m_info.height = d.video->height;
        AVRational fr = av_guess_frame_rate(d.fmt, st, nullptr);
        m_info.frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 0;
        d.videoDuration =
            st->duration != AV_NOPTS_VALUE ? Seconds(st->duration, st->time_base) : m_info.duration;
        if (m_info.width <= 0 || m_info.height <= 0 || m_info.width > kMaxVideoWidth ||
            m_info.height > kMaxVideoHeight)
            return Fail(PlayerError::DecodeFailed, "unusable picture size");
    }
    if (d.audio) {
        if (d.audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || d.audio->ch_layout.nb_channels <= 0) {
            int n = d.audio->ch_layout.nb_channels > 0 ? d.audio->ch_layout.nb_channels : 2;
            av_channel_layout_uninit(&d.audio->ch_layout);
            av_channel_layout_default(&d.audio->ch_layout, n);
        }
        if (!d.SetUpResampler(d.audio->ch_layout, d.audio->sample_fmt, d.audio->sample_rate))
            return Fail(PlayerError::DecodeFailed, "cannot resample the audio of " + m_info.audioCodec);
        m_info.hasAudio = true;
    }
    return true;
}

bool MediaDecoder::ReceiveVideo() {
    auto& d = *m_impl;
    for (;;) {
        int r = avcodec_receive_frame(d.video, d.frame);
        if (RefusedLargePicture())
            return false;
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            if (++d.decodeErrors > kMaxConsecutiveDecodeErrors)
                return Fail(PlayerError::DecodeFailed, "the video cannot be decoded (" + AvError(r) + ")");
            continue;
        }
        d.decodeErrors = 0;
        AVFrame* f = d.frame;
        if (f->width != m_info.width || f->height != m_info.height || f->width <= 0 || f->height <= 0) {
            // A size change mid-stream: displays take the new size with the next frame.
            if (TooLarge(f->width, f->height)) {
                av_frame_unref(f);
                return Fail(PlayerError::DecodeFailed, TooLargeMessage(f->width, f->height));
            }
            if (f->width <= 0 || f->height <= 0) {
                av_frame_unref(f);
                continue;
            }
            m_info.width = f->width;
            m_info.height = f->height;
        }
        d.pictures.Received();
        auto out = MakeFrame(*f, d.sws);
        if (!out) {
            av_frame_unref(f);
            return Fail(PlayerError::DecodeFailed, "cannot convert the picture format");
        }
        int64_t ts = f->best_effort_timestamp;
        AVStream* st = d.fmt->streams[d.videoIndex];
        double t = ts == AV_NOPTS_VALUE ? m_lastVideoTime + (m_info.frameRate > 0 ? 1 / m_info.frameRate : 0)
                                        : Seconds(ts, st->time_base) - d.startTime;
        out->time = t;
        out->frameNumber = m_info.frameRate > 0 ? std::llround(t * m_info.frameRate) : m_framesDecoded;
        m_lastVideoTime = t;
        ++m_framesDecoded;
        m_videoOut.push_back(std::move(out));
        av_frame_unref(f);
    }
}

bool MediaDecoder::RefusedLargePicture() {
    auto [width, height] = m_impl->pictures.refused();
    return width > 0 && !Fail(PlayerError::DecodeFailed, TooLargeMessage(width, height));
}

bool MediaDecoder::ReceiveAudio() {
    auto& d = *m_impl;
    for (;;) {
        int r = avcodec_receive_frame(d.audio, d.frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            if (++d.decodeErrors > kMaxConsecutiveDecodeErrors)
                return Fail(PlayerError::DecodeFailed, "the audio cannot be decoded (" + AvError(r) + ")");
            continue;
        }
        d.decodeErrors = 0;
        AVFrame* f = d.frame;
        AudioChunk chunk;
        AVStream* st = d.fmt->streams[d.audioIndex];
        chunk.time = f->best_effort_timestamp == AV_NOPTS_VALUE
                         ? d.nextAudioTime
                         : Seconds(f->best_effort_timestamp, st->time_base) - d.startTime;
        int cap = d.ResamplerTakes(*f) ? swr_get_out_samples(d.swr, f->nb_samples) : 0;
        if (cap > 0) {
            chunk.samples.resize(static_cast<size_t>(cap) * d.audioChannels);
            auto* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
            int n =
                swr_convert(d.swr, &out, cap, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
            chunk.samples.resize(n > 0 ? static_cast<size_t>(n) * d.audioChannels : 0);
        }
        d.nextAudioTime =
            chunk.time + static_cast<double>(chunk.samples.size()) / d.audioChannels / d.audioRate;
        if (!chunk.samples.empty())
            m_audioOut.push_back(std::move(chunk));
        av_frame_unref(f);
    }
}

MediaDecoder::Step MediaDecoder::Next(std::shared_ptr<VideoFrame>& frame, AudioChunk& audio) {
    auto& d = *m_impl;
    if (m_errorCode != PlayerError::None)
        return Step::Failed;
    for (;;) {
        if (!m_videoOut.empty()) {
            frame = std::move(m_videoOut.front());
            m_videoOut.pop_front();
            return Step::Video;
        }
        if (!m_audioOut.empty()) {
            audio = std::move(m_audioOut.front());
            m_audioOut.pop_front();
            return Step::Audio;
        }
        if (d.flushed) {
            // The container promised more than it holds: a file cut short.
            if (d.cutShort ||
                (m_info.hasVideo && std::isfinite(d.videoDuration) && m_framesDecoded > 0 &&
                 m_lastVideoTime + std::max(0.5, 3 / std::max(m_info.frameRate, 1.0)) < d.videoDuration)) {
                Fail(PlayerError::DecodeFailed, "the stream ends early, at " +
                                                    std::to_string(m_lastVideoTime) + " s of " +
                                                    std::to_string(d.videoDuration) + " s");
                return Step::Failed;
            }
            return Step::End;
        }
        if (d.demuxEnded) {
            if (d.video) {
                avcodec_send_packet(d.video, nullptr);
                if (!ReceiveVideo())
                    return Step::Failed;
            }
            if (d.audio) {
                avcodec_send_packet(d.audio, nullptr);
                if (!ReceiveAudio())
                    return Step::Failed;
            }
            d.flushed = true;
            continue;
        }
        int r = av_read_frame(d.fmt, d.packet);
        if (r < 0) {
            if (d.interrupt && d.interrupt->load()) {
                Fail(PlayerError::LoadFailed, "closed");
                return Step::Failed;
            }
            if (d.sourceFailed) {
                Fail(PlayerError::LoadFailed, "cannot read the stream: " + d.source->error());
                return Step::Failed;
            }
            if (d.live && r != AVERROR_EOF) {
                Fail(PlayerError::LoadFailed, "the live stream broke (" + AvError(r) + ")");
                return Step::Failed;
            }
            if (r != AVERROR_EOF)
                d.cutShort = m_framesDecoded == 0;
            d.demuxEnded = true;
            continue;
        }
        AVCodecContext* ctx = d.packet->stream_index == d.videoIndex   ? d.video
                              : d.packet->stream_index == d.audioIndex ? d.audio
                                                                       : nullptr;
        if (ctx) {
            int s = avcodec_send_packet(ctx, d.packet);
            while (s == AVERROR(EAGAIN)) {
                if (!(ctx == d.video ? ReceiveVideo() : ReceiveAudio())) {
                    av_packet_unref(d.packet);
                    return Step::Failed;
                }
                s = avcodec_send_packet(ctx, d.packet);
            }
            if (s < 0 && ++d.decodeErrors > kMaxConsecutiveDecodeErrors) {
                av_packet_unref(d.packet);
                Fail(PlayerError::DecodeFailed, "the stream cannot be decoded (" + AvError(s) + ")");
                return Step::Failed;
            }
            if (!(ctx == d.video ? ReceiveVideo() : ReceiveAudio())) {
                av_packet_unref(d.packet);
                return Step::Failed;
            }
        }
        av_packet_unref(d.packet);
    }
}

bool MediaDecoder::Seek(double seconds) {
    auto& d = *m_impl;
    if (m_errorCode != PlayerError::None || !m_info.seekable)
        return false;
    int64_t ts = static_cast<int64_t>((std::max(0.0, seconds) + d.startTime) * AV_TIME_BASE);
    if (av_seek_frame(d.fmt, -1, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(d.fmt, -1, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    if (d.video)
        avcodec_flush_buffers(d.video);
    if (d.audio) {
        avcodec_flush_buffers(d.audio);
        if (d.swr)
            swr_convert(d.swr, nullptr, 0, nullptr, 0);
    }
    m_videoOut.clear();
    m_audioOut.clear();
    d.demuxEnded = false;
    d.flushed = false;
    d.cutShort = false;
    d.decodeErrors = 0;
    d.nextAudioTime = seconds;
    m_lastVideoTime = -1;
    return true;
}

void MediaDecoder::SkipNonReferenceFrames(bool skip) {
    if (m_impl->video)
        m_impl->video->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

ProbeResult ProbeMedia(const uint8_t* data, size_t size, int maxFrames) {
    ProbeResult result;
    MediaDecoder decoder;
    MediaDecoder::Options options;
    options.threads = 1;
    if (!decoder.Open(MemorySource(std::vector<uint8_t>(data, data + size)), options)) {
        result.error = decoder.errorCode();
        return result;
    }
    result.opened = true;
    std::shared_ptr<VideoFrame> frame;
    AudioChunk audio;
    // Bounded by packets too, so audio-only or frame-less input ends quickly.
    for (int steps = 0; result.frames < maxFrames && steps < maxFrames * 64; ++steps) {
        auto step = decoder.Next(frame, audio);
        if (step == MediaDecoder::Step::Video)
            ++result.frames;
        else if (step == MediaDecoder::Step::Audio)
            ++result.audioChunks;
        else
            break;
    }
    result.error = decoder.errorCode();
    return result;
}

} // namespace engine::video

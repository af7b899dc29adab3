// The cut on FFmpeg: the packets of the range are copied into a new MP4 without decoding, from the key
// frame at or before the start up to the range's end, with their times moved so the output starts at zero.
#include "platform/NativeVideo.h"

#include "engine/core/Log.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

namespace cut_detail {

struct InputCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct OutputFreer {
    void operator()(AVFormatContext* f) const {
        if (f && f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

int32_t Cut(const std::string& src, const std::string& dst, int64_t startMs, int64_t durationMs, bool mute) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, src.c_str(), nullptr, nullptr) < 0)
        return -1;
    std::unique_ptr<AVFormatContext, InputCloser> in(opened);
    if (avformat_find_stream_info(in.get(), nullptr) < 0)
        return -2;
    int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return -3;
    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "mp4", dst.c_str()) < 0 || !made)
        return -4;
    std::unique_ptr<AVFormatContext, OutputFreer> out(made);
    std::vector<int> map(in->nb_streams, -1);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        auto type = in->streams[i]->codecpar->codec_type;
        if (static_cast<int>(i) != video && !(type == AVMEDIA_TYPE_AUDIO && !mute))
            continue;
        AVStream* s = avformat_new_stream(out.get(), nullptr);
        if (!s || avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) < 0)
            return -4;
        s->codecpar->codec_tag = 0;
        s->time_base = in->streams[i]->time_base;
        map[i] = s->index;
    }
    if (avio_open(&out->pb, dst.c_str(), AVIO_FLAG_WRITE) < 0)
        return -5;
    if (avformat_write_header(out.get(), nullptr) < 0)
        return -5;

    AVStream* vs = in->streams[video];
    int64_t start = av_rescale_q(startMs, {1, 1000}, vs->time_base);
    if (vs->start_time != AV_NOPTS_VALUE)
        start += vs->start_time;
    av_seek_frame(in.get(), video, start, AVSEEK_FLAG_BACKWARD);
    int64_t endUs = (startMs + durationMs) * 1000;
    // The first key frame read sets the zero of every stream, so sound and picture stay together.
    int64_t zeroUs = AV_NOPTS_VALUE;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    int written = 0;
    while (av_read_frame(in.get(), packet.get()) >= 0) {
        int si = packet->stream_index;
        AVStream* is = in->streams[si];
        int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (map[si] < 0 || pts == AV_NOPTS_VALUE) {
            av_packet_unref(packet.get());
            continue;
        }
        int64_t us = av_rescale_q(pts, is->time_base, {1, 1000000});
        if (zeroUs == AV_NOPTS_VALUE) {
            if (si != video || !(packet->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(packet.get());
                continue;
            }
            zeroUs = us;
        }
        if (us < zeroUs || us >= endUs) {
            bool pastEnd = us >= endUs;
            av_packet_unref(packet.get());
            if (pastEnd && si == video)
                break;
            continue;
        }
        AVStream* os = out->streams[map[si]];
        int64_t shift = av_rescale_q(zeroUs, {1, 1000000}, is->time_base);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= shift;
        av_packet_rescale_ts(packet.get(), is->time_base, os->time_base);
        packet->stream_index = map[si];
        packet->pos = -1;
        if (av_interleaved_write_frame(out.get(), packet.get()) < 0)
            return -6;
        ++written;
    }
    if (written == 0)
        return -7;
    if (av_write_trailer(out.get()) < 0)
        return -6;
    return 0;
}

} // namespace cut_detail

int32_t CutAndMixBgm(const std::string& srcPath, const std::string& dstPath, int32_t startMs,
                     int32_t durationMs, const std::string& bgmSrcPath, bool muteSrcAudio) {
    if (startMs < 0 || durationMs <= 0)
        return -8;
    // Written beside the target and moved over it once complete, so a failed cut never leaves a file
    // that looks like a finished one.
    std::string tmp = dstPath + ".cutting.mp4";
    int32_t rc = cut_detail::Cut(srcPath, tmp, startMs, durationMs, muteSrcAudio);
    std::error_code ec;
    if (rc != 0) {
        std::filesystem::remove(tmp, ec);
        std::filesystem::remove(dstPath, ec);
        return rc;
    }
    std::filesystem::rename(tmp, dstPath, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return -9;
    }
    if (!bgmSrcPath.empty())
        engine::Log::Info("[Cut]: background music is not mixed in by this build");
    return 0;
}

} // namespace platform

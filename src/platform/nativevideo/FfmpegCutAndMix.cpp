// The cut and mix on FFmpeg. The picture of the range is copied packet by packet when the range starts on
// a key frame, else decoded and encoded again with libx264 from the first frame at or after the start.
// The sound (the source's unless muted, the music looped to the range) is mixed through libavfilter's
// amix, cut to the range and encoded as AAC before the picture pass, then interleaved with it.
#include "platform/NativeVideo.h"

#include "engine/core/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace cut_detail {

// These deleters let unique_ptr own FFmpeg objects. Most of the free functions want the pointer's
// address so they can null it; here that is the deleter's own copy.
struct InputCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct OutputFreer {
    void operator()(AVFormatContext* f) const {
        // Freeing the context does not close a file opened with avio_open, so that comes first.
        // After a successful cut pb is already null and this is skipped.
        if (f && f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct GraphFreer {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;

// Statuses that reach the caller as they are, with 0 for success. Callers may depend on the
// numbers, so a new failure needs a new number.
constexpr int32_t kNoSource = -1, kNoVideo = -3, kOutput = -4, kWrite = -6, kEmpty = -7, kBadRange = -8,
                  kRename = -9, kMusic = -10, kAudio = -11, kVideoCodec = -12;

Input OpenInput(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // Owned only from here: a failed avformat_open_input frees its context itself. From now on
    // each early return closes the file.
    Input in(opened);
    if (avformat_find_stream_info(in.get(), nullptr) < 0)
        return nullptr;
    return in;
}

Codec OpenDecoder(AVStream* s) {
    const AVCodec* dec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!dec)
        return nullptr;
    Codec c(avcodec_alloc_context3(dec));
    if (!c || avcodec_parameters_to_context(c.get(), s->codecpar) < 0)
        return nullptr;
    // Tells the decoder the unit of the packet times, which it cannot learn from the codec
    // parameters.
    c->pkt_timebase = s->time_base;
    // Threads as the machine offers, as the ffmpeg tool takes them.
    c->thread_count = 0;
    if (avcodec_open2(c.get(), dec, nullptr) < 0)
        return nullptr;
    return c;
}

// One source of sound: a file's audio stream decoded frame by frame, from a time on, looping when asked.
struct SoundSource {
    Input in;
    Codec dec;
    int stream{-1};
    bool loop{false};
    bool ended{false};
    int64_t nextPts{0}; // in samples of the source's rate, counted from the range's start
    // Belongs to the filter graph in EncodeSound, which sets it, and is valid only as long as that
    // graph lives.
    AVFilterContext* buffer{nullptr};
    Packet packet{av_packet_alloc()};
    Frame frame{av_frame_alloc()};

    bool Open(const std::string& path, int64_t fromMs, bool looping) {
        in = OpenInput(path);
        if (!in)
            return false;
        stream = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0)
            return false;
        dec = OpenDecoder(in->streams[stream]);
        if (!dec)
            return false;
        loop = looping;
        // With a start of 0 there is no seek and skipUntilPts stays unset, so frames are simply
        // numbered from sample 0.
        if (fromMs > 0) {
            AVStream* s = in->streams[stream];
            // For example, 1500 ms in a time base of 1/44100 is 66150. The stream's own start time
            // is added because its timestamps need not begin at zero.
            int64_t ts = av_rescale_q(fromMs, {1, 1000}, s->time_base);
            if (s->start_time != AV_NOPTS_VALUE)
                ts += s->start_time;
            av_seek_frame(in.get(), stream, ts, AVSEEK_FLAG_BACKWARD);
            skipUntilPts = ts;
        }
        return true;
    }

    // The next decoded frame with its pts set in samples from the range's start; false once it is over.
    bool Next() {
        while (true) {
            int rc = avcodec_receive_frame(dec.get(), frame.get());
            if (rc == 0) {
                AVStream* s = in->streams[stream];
                int rate = frame->sample_rate;
                if (skipUntilPts != AV_NOPTS_VALUE && frame->pts != AV_NOPTS_VALUE) {
                    // A seek lands on or before the start: the frames of before are dropped, and the first
                    // kept one is placed by its own time so the sound stays with the picture.
                    int64_t end = frame->pts + av_rescale_q(frame->nb_samples, {1, rate}, s->time_base);
                    // With a start of 48000 at 48 kHz and a time base of 1/48000, a frame of 1024
                    // samples at 46080 ends at 47104 and is dropped.
                    if (end <= skipUntilPts) {
                        av_frame_unref(frame.get());
                        continue;
                    }
                    // The next frame, at 47104, ends at 48128 and is kept with nextPts -896;
                    // atrim=start=0 in the graph later cuts those 896 samples. Clearing
                    // skipUntilPts makes this happen once, so a looped pass is not skipped again.
                    nextPts = av_rescale_q(frame->pts - skipUntilPts, s->time_base, {1, rate});
                    skipUntilPts = AV_NOPTS_VALUE;
                }
                // Times are counted from the samples handed out, not taken from the file, so they
                // run on without a jump when the music starts over.
                frame->pts = nextPts;
                nextPts += frame->nb_samples;
                return true;
            }
            if (rc == AVERROR_EOF) {
                // A pass in which the decoder accepted no packet ends the source, since looping
                // over it would go on forever.
                if (!loop || !decodedAny)
                    return false;
                av_seek_frame(in.get(), stream, 0, AVSEEK_FLAG_BACKWARD);
                // A drained decoder takes no more packets until it is flushed, so both the seek
                // and the flush are needed before the next pass.
                avcodec_flush_buffers(dec.get());
                sentEof = false;
                decodedAny = false;
                continue;
            }
            if (rc != AVERROR(EAGAIN))
                return false;
            if (sentEof)
                return false;
            rc = av_read_frame(in.get(), packet.get());
            if (rc < 0) {
                // The null packet tells the decoder that the input is over. It then gives out the
                // frames it still holds and ends with AVERROR_EOF, which is where looping is
                // decided.
                avcodec_send_packet(dec.get(), nullptr);
                sentEof = true;
                continue;
            }
            // Packets of other streams, such as a cover picture in a music file, are read and
            // dropped.
            if (packet->stream_index == stream && avcodec_send_packet(dec.get(), packet.get()) == 0)
                decodedAny = true;
            av_packet_unref(packet.get());
        }
    }

    int64_t skipUntilPts{AV_NOPTS_VALUE};
    bool sentEof{false};
    bool decodedAny{false};
};

// Describes a decoder's output to abuffer. The time base is one sample, matching the pts that Next
// sets. Stereo float sound at 44100 gives
// "time_base=1/44100:sample_rate=44100:sample_fmt=fltp:channel_layout=stereo".
std::string BufferArgs(const AVCodecContext* c) {
    char layout[128] = {0};
    av_channel_layout_describe(&c->ch_layout, layout, sizeof layout);
    return "time_base=1/" + std::to_string(c->sample_rate) +
           ":sample_rate=" + std::to_string(c->sample_rate) +
           ":sample_fmt=" + av_get_sample_fmt_name(c->sample_fmt) + ":channel_layout=" + layout;
}

// The range's sound as AAC packets (time base 1/rate), from the sources given; empty sources give none.
int32_t EncodeSound(std::vector<SoundSource*> sources, int64_t durationMs, AVCodecContext*& encoderOut,
                    Codec& encoder, std::vector<Packet>& packets) {
    // encoderOut stays untouched, and Cut takes its null as the sign to make no audio stream.
    if (sources.empty())
        return 0;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac)
        return kAudio;
    encoder.reset(avcodec_alloc_context3(aac));
    const int rate = 48000;
    encoder->sample_rate = rate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = 160000;
    encoder->time_base = {1, rate};
    av_channel_layout_default(&encoder->ch_layout, 2);
    // MP4 keeps the codec's setup data in the file header, not in the packets. It is asked for
    // here outright because the muxer does not exist yet.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), aac, nullptr) < 0)
        return kAudio;
    // A plain view of the encoder; the caller's unique_ptr owns it and must outlive its use.
    encoderOut = encoder.get();

    std::unique_ptr<AVFilterGraph, GraphFreer> graph(avfilter_graph_alloc());
    if (!graph)
        return kAudio;
    AVFilterContext* sink = nullptr;
    if (avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                     graph.get()) < 0)
        return kAudio;
    // Named from the view of the graph text: outputs are the open ends of the source buffers,
    // which feed the labels [in0], [in1] and so on, and inputs, further down, is the sink's end,
    // fed by [out].
    AVFilterInOut* outputs = nullptr;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::string name = "in" + std::to_string(i);
        if (avfilter_graph_create_filter(&sources[i]->buffer, avfilter_get_by_name("abuffer"), name.c_str(),
                                         BufferArgs(sources[i]->dec.get()).c_str(), nullptr,
                                         graph.get()) < 0) {
            avfilter_inout_free(&outputs);
            return kAudio;
        }
        AVFilterInOut* io = avfilter_inout_alloc();
        io->name = av_strdup(name.c_str());
        io->filter_ctx = sources[i]->buffer;
        io->pad_idx = 0;
        io->next = outputs;
        outputs = io;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", durationMs / 1000.0);
    // Two sources and 2500 ms give
    // "[in0]aresample=48000,atrim=start=0[r0];[in1]aresample=48000,atrim=start=0[r1];[r0][r1]amix=inputs=2:duration=longest:normalize=0,atrim=end=2.500,aformat=...[out]".
    // With one source the amix step is left out. normalize=0 keeps each source at its own level,
    // where amix would otherwise turn them down.
    std::string desc;
    for (size_t i = 0; i < sources.size(); ++i)
        desc += "[in" + std::to_string(i) + "]aresample=" + std::to_string(rate) + ",atrim=start=0[r" +
                std::to_string(i) + "];";
    for (size_t i = 0; i < sources.size(); ++i)
        desc += "[r" + std::to_string(i) + "]";
    if (sources.size() > 1)
        desc += "amix=inputs=" + std::to_string(sources.size()) + ":duration=longest:normalize=0,";
    desc += std::string("atrim=end=") + seconds +
            ",aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo[out]";
    // Parsing links the ends it can and leaves the rest in the two lists, so both are freed
    // whether or not it worked.
    int rc = avfilter_graph_parse_ptr(graph.get(), desc.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc < 0 || avfilter_graph_config(graph.get(), nullptr) < 0)
        return kAudio;
    // The AAC encoder takes frames of a fixed size, known only once it is open. The sink regroups
    // the sound to that size, and only the last frame may be shorter.
    av_buffersink_set_frame_size(sink, encoder->frame_size);

    Frame mixed(av_frame_alloc());
    Packet packet(av_packet_alloc());
    auto drainEncoder = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            // The packet is reused for the next receive, so a clone with its own reference to the
            // data is kept.
            packets.emplace_back(av_packet_clone(packet.get()));
            av_packet_unref(packet.get());
        }
    };
    auto drainSink = [&] {
        while (av_buffersink_get_frame(sink, mixed.get()) >= 0) {
            avcodec_send_frame(encoder.get(), mixed.get());
            av_frame_unref(mixed.get());
            drainEncoder();
        }
    };
    // Fed in turns, each source no further ahead than the other, so amix never queues a whole track.
    const double end = durationMs / 1000.0;
    std::vector<double> fed(sources.size(), 0.0);
    std::vector<bool> open(sources.size(), true);
    while (true) {
        int pick = -1;
        // Picks the open source that has been fed the least, the first one on a tie: with 0.5 s
        // and 0.3 s fed, the second is next. None left open ends the loop.
        for (size_t i = 0; i < sources.size(); ++i)
            if (open[i] && (pick < 0 || fed[i] < fed[pick]))
                pick = static_cast<int>(i);
        if (pick < 0)
            break;
        SoundSource& s = *sources[pick];
        // Looping music does not end by itself, so reaching the range's length closes it too. The
        // null frame marks the end of that input, which amix needs in order to finish.
        if (fed[pick] >= end || !s.Next()) {
            if (av_buffersrc_add_frame(s.buffer, nullptr) < 0)
                return kAudio;
            open[pick] = false;
        } else {
            // Measured in seconds because the sources may differ in rate. It has to be worked out
            // before the frame is handed over, as the buffer takes the frame's data and leaves it
            // blank.
            fed[pick] = double(s.frame->pts + s.frame->nb_samples) / s.frame->sample_rate;
            if (av_buffersrc_add_frame(s.buffer, s.frame.get()) < 0)
                return kAudio;
        }
        drainSink();
    }
    drainSink();
    // The encoder holds back some sound; a null frame makes it give out the rest.
    avcodec_send_frame(encoder.get(), nullptr);
    drainEncoder();
    return 0;
}

// The picture from the first frame at or after startTs to endTs, encoded again with libx264.
struct Reencoder {
    Codec dec;
    Codec enc;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    Frame converted{av_frame_alloc()};
    Frame frame{av_frame_alloc()};
    Packet out{av_packet_alloc()};

    // Sets up decoder and encoder and describes the result on outStream. It must run before the
    // file header is written, since the header holds that description.
    int32_t Open(AVStream* in, AVStream* outStream, AVFormatContext* muxer) {
        dec = OpenDecoder(in);
        const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
        if (!dec || !x264)
            return kVideoCodec;
        enc.reset(avcodec_alloc_context3(x264));
        enc->width = dec->width;
        enc->height = dec->height;
        enc->sample_aspect_ratio = dec->sample_aspect_ratio;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        // Sharing the input's time base lets a frame's time go to the encoder after only the start
        // is subtracted.
        enc->time_base = in->time_base;
        AVRational rate = av_guess_frame_rate(nullptr, in, nullptr);
        if (rate.num > 0)
            enc->framerate = rate;
        // A known source bit rate becomes the target. Otherwise it stays 0 and the constant
        // quality set below is used instead.
        enc->bit_rate = in->codecpar->bit_rate > 0 ? in->codecpar->bit_rate : 0;
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        enc->thread_count = 0;
        av_opt_set(enc->priv_data, "preset", "veryfast", 0);
        if (enc->bit_rate == 0)
            av_opt_set(enc->priv_data, "crf", "20", 0);
        if (avcodec_open2(enc.get(), x264, nullptr) < 0)
            return kVideoCodec;
        if (avcodec_parameters_from_context(outStream->codecpar, enc.get()) < 0)
            return kOutput;
        outStream->time_base = enc->time_base;
        return 0;
    }

    // Sends one decoded frame (pts already moved to the output's zero) and collects the packets made.
    int32_t Encode(AVFrame* f, std::vector<Packet>& made) {
        // A null frame passes straight through and makes the encoder give out what it still holds.
        AVFrame* send = f;
        if (f && f->format != AV_PIX_FMT_YUV420P) {
            scaler.reset(sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                        enc->width, enc->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                        nullptr, nullptr));
            // The encoder may still refer to the last converted picture, so its buffer is let go,
            // not overwritten, and a new one is allocated. The unref also clears format and size,
            // which is why they are set each time.
            av_frame_unref(converted.get());
            converted->format = AV_PIX_FMT_YUV420P;
            converted->width = enc->width;
            converted->height = enc->height;
            if (!scaler || av_frame_get_buffer(converted.get(), 0) < 0)
                return kVideoCodec;
            sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, converted->data, converted->linesize);
            converted->pts = f->pts;
            send = converted.get();
        }
        // A decoded frame carries the type it had in the source, which the encoder would take as
        // an order. Clearing it lets libx264 choose its own key frames.
        if (send)
            send->pict_type = AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(enc.get(), send) < 0)
            return kVideoCodec;
        // One frame may yield no packet or several, since the encoder looks ahead and reorders.
        while (avcodec_receive_packet(enc.get(), out.get()) == 0) {
            made.emplace_back(av_packet_clone(out.get()));
            av_packet_unref(out.get());
        }
        return 0;
    }
};

// Whether the range's start is a key frame (within half a frame), so the picture can be copied. The index
// holds decoding times, which differ from the shown ones where frames are reordered, so the key frame the
// seek lands on is read.
bool StartsOnKeyFrame(AVFormatContext* in, int video, int64_t startTs) {
    AVStream* s = in->streams[video];
    // Moves the read position of the input, so the caller has to seek again before it reads the
    // picture.
    if (av_seek_frame(in, video, startTs, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    Packet packet(av_packet_alloc());
    int64_t keyPts = AV_NOPTS_VALUE;
    while (av_read_frame(in, packet.get()) >= 0) {
        bool key = packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY);
        if (key)
            keyPts = packet->pts;
        av_packet_unref(packet.get());
        if (key)
            break;
    }
    // No key frame was found, or it carries no shown time; the picture is then encoded again.
    if (keyPts == AV_NOPTS_VALUE)
        return false;
    AVRational rate = av_guess_frame_rate(nullptr, s, nullptr);
    // At 25 frames a second and a time base of 1/12800 a frame lasts 512 units, so half is 256, or
    // 20 ms. With no known rate it is 0 and only an exact match counts.
    int64_t half = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), s->time_base) / 2 : 0;
    return keyPts <= startTs + half && startTs - keyPts <= half;
}

// Makes the whole file at dst: encodes the sound into memory, sets up the streams, writes the
// header, then the picture with the sound let in between, and last the trailer. A failure returns
// its status at once and may leave a partial file, which CutAndMixBgm removes.
int32_t Cut(const std::string& src, const std::string& dst, int64_t startMs, int64_t durationMs,
            const std::string& bgm, bool mute) {
    Input in = OpenInput(src);
    if (!in)
        return kNoSource;
    int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return kNoVideo;

    // The sound first: it is small, and having it whole lets it be interleaved with the picture.
    SoundSource own, music;
    std::vector<SoundSource*> sources;
    // A source without sound is no failure; it just adds nothing to the mix. SoundSource opens the
    // file a second time, so its seeks do not move the position the picture is read from.
    if (!mute && av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0) {
        if (!own.Open(src, startMs, false))
            return kAudio;
        sources.push_back(&own);
    }
    if (!bgm.empty()) {
        // The music starts from its own beginning, wherever the range lies, and loops until the
        // range is filled.
        if (!music.Open(bgm, 0, true))
            return kMusic;
        sources.push_back(&music);
    }
    Codec audioEncoder;
    AVCodecContext* audioCodec = nullptr;
    std::vector<Packet> sound;
    if (int32_t rc = EncodeSound(sources, durationMs, audioCodec, audioEncoder, sound); rc != 0)
        return rc;

    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "mp4", dst.c_str()) < 0 || !made)
        return kOutput;
    std::unique_ptr<AVFormatContext, OutputFreer> out(made);
    AVStream* vs = in->streams[video];
    AVStream* ovs = avformat_new_stream(out.get(), nullptr);
    if (!ovs)
        return kOutput;
    // For example, 2000 ms in a time base of 1/12800 is 25600, moved by the stream's start time.
    // All later range tests on the picture use this unit.
    int64_t startTs = av_rescale_q(startMs, {1, 1000}, vs->time_base);
    if (vs->start_time != AV_NOPTS_VALUE)
        startTs += vs->start_time;
    int64_t endTs = startTs + av_rescale_q(durationMs, {1, 1000}, vs->time_base);
    bool copy = StartsOnKeyFrame(in.get(), video, startTs);
    Reencoder re;
    if (copy) {
        if (avcodec_parameters_copy(ovs->codecpar, vs->codecpar) < 0)
            return kOutput;
        // The tag belongs to the source's container and may not be valid in MP4; 0 lets the muxer
        // choose its own.
        ovs->codecpar->codec_tag = 0;
        ovs->time_base = vs->time_base;
    } else if (int32_t rc = re.Open(vs, ovs, out.get()); rc != 0) {
        return rc;
    }
    AVStream* oas = nullptr;
    if (audioCodec) {
        oas = avformat_new_stream(out.get(), nullptr);
        if (!oas || avcodec_parameters_from_context(oas->codecpar, audioCodec) < 0)
            return kOutput;
        oas->time_base = audioCodec->time_base;
    }
    if (avio_open(&out->pb, dst.c_str(), AVIO_FLAG_WRITE) < 0)
        return kOutput;
    // All streams must exist by now. The muxer may change their time bases here, so packets are
    // rescaled to the stream's value when they are written.
    if (avformat_write_header(out.get(), nullptr) < 0)
        return kOutput;

    // Sound packets go out as the picture reaches their time, so the file stays interleaved.
    size_t nextSound = 0;
    // Writes the sound due up to a time in microseconds; a negative value writes all that is left.
    // For a picture at 40000, a packet at sample 1024 (21333) goes out and one at 2048 (42667)
    // waits.
    auto writeSoundUntil = [&](int64_t us) -> bool {
        while (nextSound < sound.size()) {
            AVPacket* p = sound[nextSound].get();
            if (us >= 0 && av_rescale_q(p->dts, audioCodec->time_base, {1, 1000000}) > us)
                break;
            av_packet_rescale_ts(p, audioCodec->time_base, oas->time_base);
            p->stream_index = oas->index;
            // The muxer takes over the packet's data, so each entry can be written once; nextSound
            // moves past it.
            if (av_interleaved_write_frame(out.get(), p) < 0)
                return false;
            ++nextSound;
        }
        return true;
    };
    auto writeVideo = [&](AVPacket* p, AVRational tb) -> bool {
        // The decoding time leads because the muxer orders packets by it; the shown time stands in
        // where there is none.
        int64_t us = av_rescale_q(p->dts != AV_NOPTS_VALUE ? p->dts : p->pts, tb, {1, 1000000});
        if (!writeSoundUntil(us))
            return false;
        av_packet_rescale_ts(p, tb, ovs->time_base);
        p->stream_index = ovs->index;
        // The byte position was that of the source file and means nothing in the new one.
        p->pos = -1;
        return av_interleaved_write_frame(out.get(), p) >= 0;
    };

    // StartsOnKeyFrame has read past the start, so the input goes back to the key frame at or
    // before it.
    av_seek_frame(in.get(), video, startTs, AVSEEK_FLAG_BACKWARD);
    Packet packet(av_packet_alloc());
    int written = 0;
    std::vector<Packet> encoded;
    bool started = false;
    while (av_read_frame(in.get(), packet.get()) >= 0) {
        if (packet->stream_index != video) {
            av_packet_unref(packet.get());
            continue;
        }
        int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (copy) {
            // A copied picture has to open on a key frame, since the frames after it are built on
            // it.
            if (!started && !(packet->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(packet.get());
                continue;
            }
            if (pts == AV_NOPTS_VALUE || pts >= endTs) {
                av_packet_unref(packet.get());
                // AV_NOPTS_VALUE is the lowest 64-bit number, so a packet without a time is
                // skipped here and does not end the loop.
                if (pts >= endTs && started)
                    break;
                continue;
            }
            started = true;
            // The copy starts at its key frame, which counts as the range's start.
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts -= startTs;
            // Moved by the same amount as the shown time, so the order of decoding is kept. It can
            // fall below zero where frames are reordered.
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts -= startTs;
            if (!writeVideo(packet.get(), vs->time_base))
                return kWrite;
            ++written;
            av_packet_unref(packet.get());
            continue;
        }
        avcodec_send_packet(re.dec.get(), packet.get());
        av_packet_unref(packet.get());
        bool pastEnd = false;
        while (avcodec_receive_frame(re.dec.get(), re.frame.get()) == 0) {
            int64_t fts = re.frame->best_effort_timestamp;
            // Frames between the key frame and the start have to be decoded, as later ones depend
            // on them, but they are not encoded.
            if (fts == AV_NOPTS_VALUE || fts < startTs) {
                av_frame_unref(re.frame.get());
                continue;
            }
            if (fts >= endTs) {
                // The inner loop still empties the decoder before the outer one stops reading.
                pastEnd = true;
                av_frame_unref(re.frame.get());
                continue;
            }
            // With a start of 25600, a frame at 26112 gets 512, so the output begins near zero.
            re.frame->pts = fts - startTs;
            // Encode appends to the list, so packets already written have to be cleared out first.
            encoded.clear();
            int32_t rc = re.Encode(re.frame.get(), encoded);
            av_frame_unref(re.frame.get());
            if (rc != 0)
                return rc;
            for (auto& p : encoded) {
                if (!writeVideo(p.get(), re.enc->time_base))
                    return kWrite;
                ++written;
            }
        }
        if (pastEnd)
            break;
    }
    if (!copy) {
        // Frames still inside the decoder, then the encoder's own queue.
        avcodec_send_packet(re.dec.get(), nullptr);
        while (avcodec_receive_frame(re.dec.get(), re.frame.get()) == 0) {
            int64_t fts = re.frame->best_effort_timestamp;
            // The same range test as in the main loop, since the decoder may still hold frames
            // from past the end.
            if (fts != AV_NOPTS_VALUE && fts >= startTs && fts < endTs) {
                re.frame->pts = fts - startTs;
                encoded.clear();
                if (re.Encode(re.frame.get(), encoded) != 0)
                    return kVideoCodec;
                for (auto& p : encoded) {
                    if (!writeVideo(p.get(), re.enc->time_base))
                        return kWrite;
                    ++written;
                }
            }
            av_frame_unref(re.frame.get());
        }
        encoded.clear();
        // Comes after the last frame: once drained, the encoder accepts no more.
        if (re.Encode(nullptr, encoded) != 0)
            return kVideoCodec;
        for (auto& p : encoded) {
            if (!writeVideo(p.get(), re.enc->time_base))
                return kWrite;
            ++written;
        }
    }
    // Happens, for instance, when the range starts after the last frame of the picture.
    if (written == 0)
        return kEmpty;
    // Sound that lies after the last picture packet is still waiting and goes out now.
    if (!writeSoundUntil(-1))
        return kWrite;
    // MP4 puts its index here, and without it players cannot open the file.
    if (av_write_trailer(out.get()) < 0)
        return kWrite;
    // Closed here and not left to the deleter, which ignores the result: a write that fails only
    // at the close, as on a full disk, still counts as a failure. It also nulls pb, so the deleter
    // does not close it again.
    if (avio_closep(&out->pb) < 0)
        return kWrite;
    return 0;
}

} // namespace cut_detail

// On each failure the target is removed as well, even a file that was there before the call, so
// after an error nothing is left at dstPath. Errors of the removal itself are ignored and the
// cut's own status is returned.
int32_t CutAndMixBgm(const std::string& srcPath, const std::string& dstPath, int32_t startMs,
                     int32_t durationMs, const std::string& bgmSrcPath, bool muteSrcAudio) {
    av_log_set_level(AV_LOG_ERROR);
    std::error_code ec;
    if (startMs < 0 || durationMs <= 0) {
        std::filesystem::remove(dstPath, ec);
        return cut_detail::kBadRange;
    }
    // Written beside the target and moved over it once complete, so a failed cut never leaves a file
    // that looks like a finished one.
    std::string tmp = dstPath + ".cutting.mp4";
    int32_t rc = cut_detail::Cut(srcPath, tmp, startMs, durationMs, bgmSrcPath, muteSrcAudio);
    if (rc != 0) {
        std::filesystem::remove(tmp, ec);
        std::filesystem::remove(dstPath, ec);
        engine::Log::Info("[Cut]: failed with status " + std::to_string(rc));
        return rc;
    }
    // The temporary file lies in the target's folder, so this is a rename within one file system,
    // which replaces an older target in one step.
    std::filesystem::rename(tmp, dstPath, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        std::filesystem::remove(dstPath, ec);
        return cut_detail::kRename;
    }
    return 0;
}

} // namespace platform

// The C entry point. A null source or target gives -1, the same number as a source that cannot be
// opened, and leaves the files alone. Null music means none, just like an empty path.
extern "C" int32_t cutAndMixBgm(const char* srcPath, const char* dstPath, int32_t startMs, int32_t durationMs,
                                const char* bgmSrcPath, bool muteSrcAudio) {
    if (!srcPath || !dstPath)
        return -1;
    return platform::CutAndMixBgm(srcPath, dstPath, startMs, durationMs, bgmSrcPath ? bgmSrcPath : "",
                                  muteSrcAudio);
}

/*
 * Decodes the best audio stream of a file into one float array and copies that into a new clip.
 * Packets are read from the container, decoded to frames and converted to interleaved float at the
 * source rate. Each failure returns null through one helper, while a local holder frees the FFmpeg
 * objects on every way out.
 */
#include "engine/media/AudioFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <filesystem>
#include <vector>

namespace engine {

std::shared_ptr<AudioClip> AudioFile::Load(const std::string& path, std::string* error, double maxSeconds) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error)
            *error = why;
        return nullptr;
    };
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself, so returning before the holder exists leaks nothing.
    if (path.empty() || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return fail("cannot open " + path);
    struct Closer {
        // A reference, so closing the input also nulls the local pointer.
        AVFormatContext*& f;
        AVCodecContext* c{nullptr};
        SwrContext* s{nullptr};
        AVPacket* p{av_packet_alloc()};
        AVFrame* fr{av_frame_alloc()};
        ~Closer() {
            av_frame_free(&fr);
            av_packet_free(&p);
            swr_free(&s);
            avcodec_free_context(&c);
            avformat_close_input(&f);
        }
    } held{format};
    const AVCodec* decoder = nullptr;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return fail("cannot read " + path);
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return fail("no sound in " + path);
    held.c = avcodec_alloc_context3(decoder);
    if (!held.c || avcodec_parameters_to_context(held.c, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(held.c, decoder, nullptr) < 0)
        return fail("cannot decode " + path);
    int rate = held.c->sample_rate;
    // Mono stays mono and anything wider becomes stereo: 6 channels give 2, mixed down by the
    // resampler.
    int channels = std::min(2, std::max(1, held.c->ch_layout.nb_channels));
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    if (rate <= 0 ||
        swr_alloc_set_opts2(&held.s, &outLayout, AV_SAMPLE_FMT_FLT, rate, &held.c->ch_layout,
                            held.c->sample_fmt, rate, 0, nullptr) < 0 ||
        swr_init(held.s) < 0)
        return fail("cannot convert the sound of " + path);
    std::vector<float> samples;
    // Counts floats, not samples per channel: 600 seconds at 48000 Hz in stereo is 57,600,000.
    // Multiplying by channels last keeps the cut on a whole sample group.
    const size_t cap = static_cast<size_t>(maxSeconds * rate) * channels;
    auto take = [&] {
        // One packet may yield several frames or none, so this drains the decoder until it has no
        // more to give.
        while (avcodec_receive_frame(held.c, held.fr) == 0) {
            size_t at = samples.size();
            samples.resize(at + size_t(held.fr->nb_samples) * channels);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
            int got = swr_convert(held.s, out, held.fr->nb_samples,
                                  const_cast<const uint8_t**>(held.fr->extended_data), held.fr->nb_samples);
            // Room was made for the full frame; shrinking to what was converted keeps silence out
            // of the gaps, and a negative error code counts as zero.
            samples.resize(at + size_t(std::max(got, 0)) * channels);
            av_frame_unref(held.fr);
        }
    };
    while (samples.size() < cap && av_read_frame(format, held.p) >= 0) {
        if (held.p->stream_index == stream && avcodec_send_packet(held.c, held.p) == 0)
            take();
        av_packet_unref(held.p);
    }
    // A null packet tells the decoder that input has ended, so frames it still holds come out in
    // the last take.
    avcodec_send_packet(held.c, nullptr);
    take();
    // The limit is tested only between packets, so the last one can overshoot it.
    if (samples.size() > cap)
        samples.resize(cap);
    int frames = static_cast<int>(samples.size() / channels);
    if (frames == 0)
        return fail("no sound in " + path);
    auto clip = AudioClip::Create(std::filesystem::path(path).filename().string(), frames, channels, rate);
    clip->SetData(samples, 0);
    return clip;
}

} // namespace engine

/*
 * Turns the bytes of a WAVE file into an audio clip of float samples. Load checks the file size,
 * reads everything into memory and hands it to Parse, with the file's stem as the clip name. Parse
 * walks the chunks until it has both format and data, validates the format, then converts the
 * interleaved samples one by one through Sample. Failures go through Fail, which fills the
 * optional error text and returns null.
 */
#include "engine/media/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Assembles the little-endian value byte by byte, independent of the host's byte order and
// alignment. Callers must make sure four bytes exist at the position.
uint32_t U32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::shared_ptr<AudioClip> Fail(std::string* error, std::string why) {
    if (error)
        *error = std::move(why);
    return nullptr;
}

// Integers are divided by half their range, so 16-bit -32768 gives -1 and 32767 just under 1.
// Float samples outside -1..1 are clamped, and NaN or infinity becomes silence.
float Sample(std::string_view d, size_t at, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        uint32_t u = U32(d, at);
        std::memcpy(&f, &u, 4);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128, unlike the wider, signed formats.
        return (static_cast<unsigned char>(d[at]) - 128) / 128.0f;
    case 16:
        return static_cast<int16_t>(U16(d, at)) / 32768.0f;
    case 24: {
        // The three bytes are placed in the top of the word, and the shift back down by 8 extends
        // the sign: FF FF FF becomes 0xFFFFFF00 and then -1.
        int32_t v =
            static_cast<int32_t>(static_cast<uint32_t>(U16(d, at)) << 8 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 24) >>
            8;
        return v / 8388608.0f;
    }
    default:
        return static_cast<int32_t>(U32(d, at)) / 2147483648.0f;
    }
}
} // namespace

std::shared_ptr<AudioClip> WavFile::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(error, "cannot read " + path);
    if (size > kMaxBytes)
        return Fail(error, path + " is larger than " + std::to_string(kMaxBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes, std::filesystem::path(path).stem().string(), error);
}

std::shared_ptr<AudioClip> WavFile::Parse(std::string_view b, std::string name, std::string* error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return Fail(error, "not a RIFF WAVE file");
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::string_view data;
    bool haveData = false;
    // Unknown chunks are stepped over, and the data chunk may come before the format chunk, as the
    // loop ends early only once both are known.
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        uint64_t len = U32(b, at + 4);
        size_t body = at + 8;
        uint64_t avail = b.size() - body;
        if (id == "fmt ") {
            if (len < 16 || len > avail)
                return Fail(error, "a broken format chunk");
            format = U16(b, body);
            channels = U16(b, body + 2);
            // The cap keeps a huge claimed rate from turning negative in the cast to int.
            rate = static_cast<int>(std::min<uint32_t>(U32(b, body + 4), 1'000'000));
            bits = U16(b, body + 14);
            if (format == 0xFFFE && len >= 26)
                format = U16(b, body + 24); // the sub-format's first two bytes
        } else if (id == "data") {
            data = b.substr(body,
                            static_cast<size_t>(std::min(len, avail))); // a cut recording keeps what arrived
            haveData = true;
        }
        // Chunks are padded to an even length, so a length of 5 advances 6 bytes. Limiting the
        // step to what is left keeps the position inside the buffer and ends the loop after a cut
        // chunk.
        at = body + static_cast<size_t>(std::min<uint64_t>(len + (len & 1), avail));
        if (haveData && channels)
            break;
    }
    bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return Fail(error, "only PCM and 32-bit float WAVE files are read");
    if (channels < 1 || channels > 8 || rate < 1)
        return Fail(error, "a WAVE file without channels or sample rate");
    if (!haveData)
        return Fail(error, "a WAVE file without a data chunk");
    // One frame holds a sample for each channel. For 16-bit stereo the step is 4, so 10 data bytes
    // give 2 frames and the incomplete third is dropped.
    size_t step = static_cast<size_t>(bits / 8) * channels;
    int frames = static_cast<int>(data.size() / step);
    auto clip = AudioClip::Create(std::move(name), frames, channels, rate);
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Sample(data, i * (bits / 8), bits, isFloat);
    if (frames > 0)
        clip->SetData(samples, 0);
    return clip;
}

} // namespace engine

/*
 * Turns float samples into 16-bit WAVE bytes and plays a clip into the input system as if it were
 * spoken. The player works in an Input-phase frame hook: unscaled frame time becomes a count of
 * samples owed, and that many are read from the clip and fed. An engine must be current when a
 * player is made.
 */
#include "support/WavMicrophone.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine::testing {

namespace {
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
} // namespace

std::string WavBytes(const std::vector<float>& samples, int rate) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: two samples are 4 data bytes, so 40 here for
    // a 48-byte result.
    Put(out, static_cast<uint32_t>(36 + samples.size() * 2), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    Put(out, static_cast<uint32_t>(rate * 2), 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, static_cast<uint32_t>(samples.size() * 2), 4);
    // Clamping first keeps loud samples from wrapping round; -1 becomes -32767, stored low byte
    // first as 01 80.
    for (float f : samples)
        Put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767))),
            2);
    return out;
}

void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    std::ofstream(file, std::ios::binary) << WavBytes(samples, rate);
}

std::vector<float> Tone(int count, int rate) {
    std::vector<float> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<size_t>(i)] =
            0.6f * static_cast<float>(std::sin(2 * 3.14159265358979 * 437.0 * i / rate)) +
            0.001f * static_cast<float>(i % 7);
    return s;
}

WavMicrophone::WavMicrophone(std::shared_ptr<AudioClip> clip) : m_clip(std::move(clip)) {
    m_hook = Engine::Current().AddFrameHook(FramePhase::Input, [this] {
        if (!m_clip)
            return;
        // The fraction is carried over: at 16000 Hz a 1/60 s frame owes 266.67, feeds 266, and the
        // next one feeds 267.
        m_owed += Time::unscaledDeltaTime() * m_clip->frequency();
        int take = static_cast<int>(m_owed);
        // An empty clip must stop here, before the modulo below divides by its length.
        if (take <= 0 || m_clip->samples() == 0)
            return;
        m_owed -= take;
        // The recording starts over when it ends, as a speaker who goes on talking.
        std::vector<float> piece(static_cast<size_t>(take));
        m_clip->GetData(piece, m_fed % m_clip->samples());
        m_fed += take;
        InputSystem::Get().FeedMicrophone(piece);
    });
}

WavMicrophone::~WavMicrophone() {
    // The hook captures this object, so it must go first, unless the engine is already gone.
    if (Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(m_hook);
}

} // namespace engine::testing

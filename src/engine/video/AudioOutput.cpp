/*
 * Drives a pull callback for audio samples either from an SDL device or from a timer thread that
 * discards them. StartAudioOutput tries the device first when asked to and falls back to the
 * silent output, handing the same callback on. Each object owns its callback and ends the calls to
 * it before its members go. Device outputs share a count of SDL users, guarded by one mutex, so
 * the last one closes the subsystem.
 */
#include "engine/video/AudioOutput.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::video {

namespace {

class SilentOutput final : public AudioOutput {
public:
    SilentOutput(int rate, int channels, Pull pull)
        : m_rate(rate), m_channels(channels), m_pull(std::move(pull)) {
        // Started in the constructor's body, when every member Run uses already exists.
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentOutput() override {
        {
            // Changed under the lock so that Run cannot miss it between its check and its wait.
            // The join afterwards means no pull is still running when the members are destroyed.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    int rate() const override { return m_rate; }
    int channels() const override { return m_channels; }

private:
    void Run() {
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::milliseconds(10);
        std::vector<int16_t> buffer;
        auto last = clock::now();
        double owed = 0;
        std::unique_lock lock(m_mutex);
        // Times out after each period to do a round of work, and ends the loop as soon as m_stop
        // is set.
        while (!m_wake.wait_for(lock, period, [this] { return m_stop; })) {
            auto now = clock::now();
            // Counts by measured time, not by the nominal period, so late wake-ups lose nothing.
            // At 48000 Hz, 10.01 ms owes 480.48 frames: 480 are pulled and 0.48 carries over to
            // the next round.
            owed += std::chrono::duration<double>(now - last).count() * m_rate;
            last = now;
            int frames = static_cast<int>(owed);
            if (frames <= 0)
                continue;
            owed -= frames;
            buffer.resize(static_cast<size_t>(frames) * m_channels);
            // The callback runs without the lock, so the destructor can set m_stop meanwhile.
            lock.unlock();
            m_pull(buffer.data(), frames);
            lock.lock();
        }
    }

    int m_rate;
    int m_channels;
    Pull m_pull;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop{false};
    std::thread m_thread;
};

// SDL's audio subsystem is process-wide; every device output holds it open.
std::mutex g_sdlMutex;
int g_sdlUsers = 0;
// Stays set once true: later opens go straight to the silent output without probing or logging
// again.
bool g_sdlFailed = false;

// A sound server's socket or a sound card; without either SDL only finds nothing, noisily.
bool AnyAudioDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // PULSE_SERVER alone is enough; without it, the sockets can only be looked for in a runtime
    // directory.
    if (std::getenv("PULSE_SERVER") || !runtime)
        return std::getenv("PULSE_SERVER") != nullptr;
    auto dir = std::filesystem::path(runtime);
    return std::filesystem::exists(dir / "pulse" / "native", ec) ||
           std::filesystem::exists(dir / "pipewire-0", ec);
}

class DeviceOutput final : public AudioOutput {
public:
    // Takes pull by reference because a failed open must leave it usable for the silent output.
    static std::unique_ptr<AudioOutput> Open(int rate, int channels, Pull& pull) {
        {
            std::lock_guard lock(g_sdlMutex);
            if (g_sdlFailed)
                return nullptr;
            if (g_sdlUsers == 0 && !AnyAudioDevice()) {
                g_sdlFailed = true;
                Log::Info("[Video]: no audio device, playing silently");
                return nullptr;
            }
            if (g_sdlUsers == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                g_sdlFailed = true;
                Log::Info(std::string("[Video]: no audio device (") + SDL_GetError() + "), playing silently");
                return nullptr;
            }
            // Counted before the object exists; from here on its destructor gives the count back,
            // also when the device does not open.
            ++g_sdlUsers;
        }
        auto out = std::unique_ptr<DeviceOutput>(new DeviceOutput(std::move(pull)));
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        want.callback = &DeviceOutput::Callback;
        want.userdata = out.get();
        // The final 0 allows no changes to the format, so SDL converts where the hardware differs.
        out->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (out->m_device == 0) {
            Log::Info(std::string("[Video]: no audio device (") + SDL_GetError() + "), playing silently");
            pull = std::move(out->m_pull);
            return nullptr;
        }
        // The device opens paused, so these are set before Callback first divides by m_channels.
        out->m_rate = have.freq;
        out->m_channels = have.channels;
        SDL_PauseAudioDevice(out->m_device, 0);
        return out;
    }

    ~DeviceOutput() override {
        // Closing the device ends its callbacks, so it comes before the subsystem is released and
        // m_pull is destroyed.
        if (m_device)
            SDL_CloseAudioDevice(m_device);
        std::lock_guard lock(g_sdlMutex);
        if (--g_sdlUsers == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int rate() const override { return m_rate; }
    int channels() const override { return m_channels; }

private:
    explicit DeviceOutput(Pull pull) : m_pull(std::move(pull)) {}
    static void Callback(void* user, Uint8* stream, int len) {
        auto& self = *static_cast<DeviceOutput*>(user);
        // len is in bytes and a sample takes two: 4096 bytes in stereo make 1024 frames.
        self.m_pull(reinterpret_cast<int16_t*>(stream), len / (2 * self.m_channels));
    }

    Pull m_pull;
    SDL_AudioDeviceID m_device{0};
    int m_rate{0};
    int m_channels{0};
};

} // namespace

std::unique_ptr<AudioOutput> StartAudioOutput(AudioOutputKind kind, int rate, int channels,
                                              AudioOutput::Pull pull) {
    if (kind == AudioOutputKind::DeviceOrSilent)
        if (auto out = DeviceOutput::Open(rate, channels, pull))
            return out;
    return std::make_unique<SilentOutput>(rate, channels, std::move(pull));
}

} // namespace engine::video

// Android system services the app reaches directly: the music stream's volume (android.media.AudioManager)
// and the system's default HTTP proxy (android.net.Proxy).
#pragma once

#include <string>
#include <vector>

namespace platform {

class AndroidSystem {
public:
    static constexpr int STREAM_MUSIC = 3;
    static constexpr int FLAG_PLAY_SOUND = 4;

    virtual ~AndroidSystem() = default;
    virtual int GetStreamMaxVolume(int stream) = 0;
    virtual int GetStreamVolume(int stream) = 0;
    // The system keeps the value within 0..maximum.
    virtual void SetStreamVolume(int stream, int value, int flags) = 0;
    // Empty and -1 while no proxy is set.
    virtual std::string GetDefaultHost() = 0;
    virtual int GetDefaultPort() = 0;
};

// A scriptable stand-in: one music stream and a proxy setting; every volume change is recorded.
class SimAndroidSystem final : public AndroidSystem {
public:
    struct VolumeChange {
        int stream;
        int value;
        int flags;
    };

    int GetStreamMaxVolume(int stream) override { return stream == STREAM_MUSIC ? maxVolume : 0; }
    int GetStreamVolume(int stream) override { return stream == STREAM_MUSIC ? volume : 0; }
    void SetStreamVolume(int stream, int value, int flags) override {
        m_changes.push_back({stream, value, flags});
        if (stream == STREAM_MUSIC)
            volume = value < 0 ? 0 : value > maxVolume ? maxVolume : value;
    }
    std::string GetDefaultHost() override { return proxyHost; }
    int GetDefaultPort() override { return proxyPort; }

    int maxVolume{15};
    int volume{7};
    std::string proxyHost;
    int proxyPort{-1};
    const std::vector<VolumeChange>& volumeChanges() const { return m_changes; }

private:
    std::vector<VolumeChange> m_changes;
};

} // namespace platform

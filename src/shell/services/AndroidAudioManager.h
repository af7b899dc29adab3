// The music stream's volume, for the volume sliders of the watch and live settings.
#pragma once

namespace vr {

class AndroidAudioManager final {
public:
    static AndroidAudioManager& Instance();

    int GetMaxVolume();
    int GetCurrentVolume();
    void SetVolume(int value);
};

} // namespace vr

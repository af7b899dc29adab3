// The microphone as scripts see it: recording into a clip whose write position advances as the
// host (or a test) feeds samples through InputSystem::FeedMicrophone. "" names the first device.
#pragma once

#include "engine/media/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Microphone final {
public:
    static std::vector<std::string> devices();
    // A fresh clip of lengthSeconds at the frequency, filled from the next frame on; null when there
    // is no such device or the length or frequency is not above zero.
    static std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSeconds, int frequency);
    static void End(const std::string& device);
    static bool IsRecording(const std::string& device);
    // Samples written so far (wrapping round a looping clip); 0 when not recording.
    static int GetPosition(const std::string& device);
};

} // namespace engine

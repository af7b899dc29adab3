/*
 * Starts, stops and queries recordings by working on the Recording entries that InputSystem holds.
 * Each call that takes a device name resolves it first, so "" and the first device's own name
 * reach the same entry.
 */
#include "engine/input/Microphone.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

std::vector<std::string> Microphone::devices() { return InputSystem::Get().microphoneDevices(); }

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSeconds, int frequency) {
    auto& input = InputSystem::Get();
    std::string name = input.ResolveMicrophone(device);
    if (name.empty()) {
        Log::Error("[Microphone]: no microphone \"" + device + "\"");
        return nullptr;
    }
    // Checked before StartRecording, so a refused call leaves the device's current recording as it
    // was.
    if (lengthSeconds <= 0 || frequency <= 0) {
        Log::Error("[Microphone]: a recording needs a length and a frequency above zero");
        return nullptr;
    }
    auto& r = input.StartRecording(name);
    // One channel, so 2 seconds at 16000 make a clip of 32000 samples.
    r.clip = AudioClip::Create("Microphone", lengthSeconds * frequency, 1, frequency);
    r.loop = loop;
    r.recording = true;
    r.position = 0;
    return r.clip;
}

void Microphone::End(const std::string& device) {
    auto& input = InputSystem::Get();
    if (auto* r = input.FindRecording(input.ResolveMicrophone(device))) {
        // The entry keeps its clip; only the flag and the position are reset.
        r->recording = false;
        r->position = 0;
    }
}

bool Microphone::IsRecording(const std::string& device) {
    auto& input = InputSystem::Get();
    auto* r = input.FindRecording(input.ResolveMicrophone(device));
    return r && r->recording;
}

int Microphone::GetPosition(const std::string& device) {
    auto& input = InputSystem::Get();
    auto* r = input.FindRecording(input.ResolveMicrophone(device));
    return r && r->recording ? r->position : 0;
}

} // namespace engine

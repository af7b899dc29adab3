/*
 * Reads and sets the system's music stream through the platform's audio service and keeps no copy,
 * so each read asks the system again.
 */
#include "shell/services/AndroidAudioManager.h"

#include "engine/core/Engine.h"
#include "platform/Services.h"

namespace vr {

using platform::AndroidSystem;

AndroidAudioManager& AndroidAudioManager::Instance() {
    return engine::Engine::Current().Service<AndroidAudioManager>();
}

int AndroidAudioManager::GetMaxVolume() {
    return platform::Services::androidSystem().GetStreamMaxVolume(AndroidSystem::STREAM_MUSIC);
}

int AndroidAudioManager::GetCurrentVolume() {
    return platform::Services::androidSystem().GetStreamVolume(AndroidSystem::STREAM_MUSIC);
}

void AndroidAudioManager::SetVolume(int value) {
    // The value is a step on the scale that GetMaxVolume tops, not a percentage; the flag asks for
    // a sound at the change.
    platform::Services::androidSystem().SetStreamVolume(AndroidSystem::STREAM_MUSIC, value,
                                                        AndroidSystem::FLAG_PLAY_SOUND);
}

} // namespace vr

// The dictation service's deployment values: its address, app id, key and secret, packed in
// "ConfigFile/SpeechConfig" and overridable by "SpeechConfig.json" in the app's config folder. They are
// registered with the log as they are read, so no line ever shows them.
#pragma once

#include "platform/SpeechService.h"

namespace vr {

struct SpeechConfig final {
    static constexpr const char* kResource = "ConfigFile/SpeechConfig";
    static constexpr const char* kOverrideFile = "SpeechConfig.json";

    platform::SpeechCredentials credentials;

    bool complete() const;

    // Loaded on first use in each run.
    static const SpeechConfig& Current();
    // Reads the packed values and the override file again.
    static void Reload();
};

} // namespace vr

/*
 * Reads the dictation credentials from the configuration and registers them with the log as
 * secrets. Current loads them on first use and then returns the held copy. Reload fills the same
 * holder again, so a reference from Current sees the new values.
 */
#include "shell/speech/SpeechConfig.h"

#include "engine/app/ConfigFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

namespace {
struct SpeechConfigHolder {
    SpeechConfig config;
    bool loaded{false};
};

std::string Host(const std::string& address) {
    auto start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    return address.substr(start, address.find('/', start) - start);
}

SpeechConfig Load() {
    SpeechConfig c;
    auto json = engine::ConfigFile::Load(SpeechConfig::kResource, SpeechConfig::kOverrideFile);
    auto section = json.find("dictation");
    if (section == json.end() || !section->is_object()) {
        engine::Log::Error("[SpeechConfig]: no \"dictation\" section");
        return c;
    }
    // An absent key silently keeps the default, while a value of another type is logged and
    // ignored.
    auto text = [&](const char* key, std::string& out) {
        auto it = section->find(key);
        if (it != section->end() && it->is_string())
            out = it->get<std::string>();
        else if (it != section->end())
            engine::Log::Error(std::string("[SpeechConfig]: \"dictation.") + key +
                               "\" is not a text and is ignored");
    };
    text("address", c.credentials.address);
    text("appId", c.credentials.appId);
    text("apiKey", c.credentials.apiKey);
    text("apiSecret", c.credentials.apiSecret);
    for (const std::string& secret :
         {Host(c.credentials.address), c.credentials.appId, c.credentials.apiKey, c.credentials.apiSecret})
        engine::Log::AddSecret(secret);
    // The signed address carries the key inside its authorization.
    engine::Log::AddRedactedKey("authorization");
    engine::Log::AddRedactedKey("signature");
    return c;
}
} // namespace

bool SpeechConfig::complete() const {
    const auto& c = credentials;
    return !c.address.empty() && !c.appId.empty() && !c.apiKey.empty() && !c.apiSecret.empty();
}

const SpeechConfig& SpeechConfig::Current() {
    auto& holder = engine::Engine::Current().Service<SpeechConfigHolder>();
    if (!holder.loaded) {
        // Set whatever Load finds, so a missing section is reported once and not at each call.
        holder.loaded = true;
        holder.config = Load();
    }
    return holder.config;
}

void SpeechConfig::Reload() {
    auto& holder = engine::Engine::Current().Service<SpeechConfigHolder>();
    holder.loaded = true;
    holder.config = Load();
}

} // namespace vr

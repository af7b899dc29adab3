/*
 * Builds the deployment values in layers: the struct's defaults, then the packed resource, then
 * the override file, each replacing just the keys for which it has a usable value. Current() loads
 * them once per run into a holder kept by the engine. UseServer and Reload change that same
 * object, so references handed out earlier see the new values. Bad input is logged and skipped,
 * and loading goes on.
 */
#include "net/http/NetConfig.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vr {

namespace {

using Json = nlohmann::ordered_json;

// Holds the loaded values for one run.
struct NetConfigHolder {
    NetConfig config;
    bool loaded{false};
};

std::optional<Json> ReadOverride() {
    auto file = std::filesystem::path(engine::Application::configPath()) / NetConfig::kOverrideFile;
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // override.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    // One byte past the cap tells a file that is too large from one that just fits.
    std::string text(NetConfig::kOverrideMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // A file shorter than the buffer sets both the eof and the fail bit, which is the normal case
    // and passes. A stream that did not open has the fail bit without eof and is refused.
    if (in.bad() || (!in.eof() && !in)) {
        engine::Log::Error("[NetConfig]: the override file cannot be read and is ignored");
        return std::nullopt;
    }
    // The cap is 262144 bytes: a file of that size passes, while any larger one fills the buffer
    // to 262145 and is refused without being read further.
    if (text.size() > NetConfig::kOverrideMaxBytes) {
        engine::Log::Error("[NetConfig]: the override file is larger than " +
                           std::to_string(NetConfig::kOverrideMaxBytes / 1024) + " KB and is ignored");
        return std::nullopt;
    }
    // The false turns parse exceptions off; broken JSON comes back as a discarded value instead.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("[NetConfig]: the override file is not a JSON object and is ignored");
        return std::nullopt;
    }
    return j;
}

// The section of that name when it is an object; any other kind is named in the log and ignored.
const Json* Section(const Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end())
        return nullptr;
    if (!it->is_object()) {
        engine::Log::Error(std::string("[NetConfig]: the section \"") + name +
                           "\" is not an object and is ignored");
        return nullptr;
    }
    // Points into j, so it may be used only while the caller's document lives.
    return &*it;
}

// Values are never named in a log line: a wrong one is reported by its key only.
void ReadText(const Json& section, const char* key, std::string& out) {
    auto it = section.find(key);
    if (it == section.end())
        return;
    // An empty string is a text too and replaces the earlier value; a missing key or another type
    // leaves it alone.
    if (it->is_string())
        out = it->get<std::string>();
    else
        engine::Log::Error(std::string("[NetConfig]: \"") + key + "\" is not a text and is ignored");
}

void ReadSeconds(const Json& section, const char* key, double& out) {
    auto it = section.find(key);
    if (it == section.end())
        return;
    if (it->is_number() && it->get<double>() > 0)
        out = it->get<double>();
    else
        engine::Log::Error(std::string("[NetConfig]: \"") + key +
                           "\" is not a positive number and is ignored");
}

// The two digits and the run must come in the digest's order and fit into its 32 digits.
void ReadDigits(const Json& section, std::array<int, 3>& out) {
    auto it = section.find("digits");
    if (it == section.end())
        return;
    bool ok = it->is_array() && it->size() == 3;
    std::array<int, 3> d{};
    // The ok in the condition stops the loop at the first entry that is not an integer, so the
    // later ones are not converted.
    for (size_t i = 0; ok && i < 3; ++i) {
        ok = (*it)[i].is_number_integer();
        if (ok)
            d[i] = (*it)[i].get<int>();
    }
    // The last position can be at most 18: [3, 7, 18] passes because 18 + 14 = 32, while [3, 7,
    // 19] gives 33 and keeps the earlier selection.
    ok = ok && d[0] >= 0 && d[0] < d[1] && d[1] < d[2] && d[2] + 14 <= 32;
    if (ok)
        out = d;
    else
        engine::Log::Error("[NetConfig]: \"digits\" is not a valid selection and is ignored");
}

void Apply(const Json& j, NetConfig& c) {
    if (!j.is_object())
        return;
    if (const Json* h = Section(j, "hosts")) {
        ReadText(*h, "DevelopRoot", c.DevelopRoot);
        ReadText(*h, "TestRootHost", c.TestRootHost);
        ReadText(*h, "ForeignRoot", c.ForeignRoot);
        ReadText(*h, "ForeignRootTest", c.ForeignRootTest);
    }
    if (const Json* s = Section(j, "signing")) {
        ReadText(*s, "salt", c.salt);
        ReadDigits(*s, c.signDigits);
    }
    if (const Json* d = Section(j, "httpDns")) {
        ReadText(*d, "accountId", c.httpDnsAccountId);
        ReadText(*d, "secretKey", c.httpDnsSecretKey);
        ReadText(*d, "host", c.httpDnsHost);
    }
    if (const Json* r = Section(j, "request")) {
        ReadSeconds(*r, "timeoutSeconds", c.timeoutSeconds);
        ReadSeconds(*r, "connectTimeoutSeconds", c.connectTimeoutSeconds);
    }
}

void RegisterSecrets(const NetConfig& c) {
    for (const auto* value : {&c.DevelopRoot, &c.TestRootHost, &c.ForeignRoot, &c.ForeignRootTest, &c.salt,
                              &c.httpDnsAccountId, &c.httpDnsSecretKey})
        engine::Log::AddSecret(*value);
}

} // namespace

NetConfig& NetConfig::Current() {
    auto& holder = engine::Engine::Current().Service<NetConfigHolder>();
    if (!holder.loaded) {
        // Set before Load, so a call to Current() from within loading returns the holder instead
        // of loading again without end.
        holder.loaded = true;
        holder.config.Load();
    }
    return holder.config;
}

void NetConfig::UseServer(const std::string& root) {
    // Going through Current() makes sure loading is done first; otherwise a later first use would
    // overwrite the root set here. Reload() does undo it.
    auto& c = Current();
    c.DevelopRoot = c.TestRootHost = c.ForeignRoot = c.ForeignRootTest = root;
    engine::Log::AddSecret(root);
}

void NetConfig::Reload() {
    auto& holder = engine::Engine::Current().Service<NetConfigHolder>();
    holder.loaded = true;
    // Starts from the defaults again, so a key since removed from both sources does not keep its
    // old value.
    holder.config = NetConfig{};
    holder.config.Load();
}

void NetConfig::Load() {
    if (auto packed = engine::Resources::LoadJson(kResource))
        Apply(*packed, *this);
    else
        engine::Log::Error("[NetConfig]: the packed configuration is missing");
    if (auto local = ReadOverride())
        Apply(*local, *this);
    // Comes after both layers, so the values registered are the ones in force.
    RegisterSecrets(*this);
}

} // namespace vr

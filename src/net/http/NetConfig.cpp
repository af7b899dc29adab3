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
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json j = Json::parse(text.str(), nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
        engine::Log::Error("[NetConfig]: the override file is not a JSON object and is ignored");
        return std::nullopt;
    }
    return j;
}

// Values are never named in a log line: a wrong one is reported by its key only.
void ReadText(const Json& section, const char* key, std::string& out) {
    auto it = section.find(key);
    if (it == section.end())
        return;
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
    for (size_t i = 0; ok && i < 3; ++i) {
        ok = (*it)[i].is_number_integer();
        if (ok)
            d[i] = (*it)[i].get<int>();
    }
    ok = ok && d[0] >= 0 && d[0] < d[1] && d[1] < d[2] && d[2] + 14 <= 32;
    if (ok)
        out = d;
    else
        engine::Log::Error("[NetConfig]: \"digits\" is not a valid selection and is ignored");
}

void Apply(const Json& j, NetConfig& c) {
    if (!j.is_object())
        return;
    if (auto h = j.find("hosts"); h != j.end() && h->is_object()) {
        ReadText(*h, "DevelopRoot", c.DevelopRoot);
        ReadText(*h, "TestRootHost", c.TestRootHost);
        ReadText(*h, "ForeignRoot", c.ForeignRoot);
        ReadText(*h, "ForeignRootTest", c.ForeignRootTest);
    }
    if (auto s = j.find("signing"); s != j.end() && s->is_object()) {
        ReadText(*s, "salt", c.salt);
        ReadDigits(*s, c.signDigits);
    }
    if (auto d = j.find("httpDns"); d != j.end() && d->is_object()) {
        ReadText(*d, "accountId", c.httpDnsAccountId);
        ReadText(*d, "secretKey", c.httpDnsSecretKey);
        ReadText(*d, "host", c.httpDnsHost);
    }
    if (auto r = j.find("request"); r != j.end() && r->is_object()) {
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
        holder.loaded = true;
        holder.config.Load();
    }
    return holder.config;
}

void NetConfig::UseServer(const std::string& root) {
    auto& c = Current();
    c.DevelopRoot = c.TestRootHost = c.ForeignRoot = c.ForeignRootTest = root;
    engine::Log::AddSecret(root);
}

void NetConfig::Reload() {
    auto& holder = engine::Engine::Current().Service<NetConfigHolder>();
    holder.loaded = true;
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
    RegisterSecrets(*this);
}

} // namespace vr

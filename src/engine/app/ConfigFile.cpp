/*
 * Builds a configuration in two layers: the packed resource first, then a local override file
 * merged over it. Each failure is logged and leaves the layer below in force, so Load returns an
 * object whatever it finds.
 */
#include "engine/app/ConfigFile.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// Recurses only where both sides hold an object; otherwise the override's value replaces the old
// one whole, arrays included. {"a":{"x":1,"y":2}} with {"a":{"y":3}} over it gives
// {"a":{"x":1,"y":3}}. A null in the override is stored as null and does not remove the key.
void Merge(Json& into, const Json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        auto at = into.find(it.key());
        if (at != into.end() && at->is_object() && it->is_object())
            Merge(*at, *it);
        else
            into[it.key()] = *it;
    }
}
} // namespace

nlohmann::ordered_json ConfigFile::Load(const std::string& resource, const std::string& overrideName) {
    Json config = Json::object();
    if (auto packed = Resources::LoadJson(resource); packed && packed->is_object())
        config = std::move(*packed);
    else
        Log::Error("[Config]: the packed \"" + resource + "\" is missing or not a JSON object");

    auto file = std::filesystem::path(Application::configPath()) / overrideName;
    std::error_code ec;
    // Having no override is the normal case and is not logged.
    if (!std::filesystem::is_regular_file(file, ec))
        return config;
    auto size = std::filesystem::file_size(file, ec);
    // Checked before reading, so an oversized file never reaches memory; one of exactly 262144
    // bytes is still read.
    if (ec || size > kMaxOverrideBytes) {
        Log::Error("[Config]: \"" + overrideName + "\" is unreadable or larger than " +
                   std::to_string(kMaxOverrideBytes) + " bytes and is ignored");
        return config;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The false turns exceptions off: bad JSON, or an empty file, yields a discarded value that
    // the check below catches.
    Json local = Json::parse(text, nullptr, false);
    if (!in.good() && !in.eof())
        local = Json::value_t::discarded;
    if (local.is_discarded() || !local.is_object()) {
        Log::Error("[Config]: \"" + overrideName + "\" is not a JSON object and is ignored");
        return config;
    }
    Merge(config, local);
    return config;
}

} // namespace engine

// Deployment configuration (service hosts, vendor keys): a JSON resource packed with the app whose
// values a file of the same name in the app's config folder overrides, object members merged key by
// key. Log lines name files and keys, never values.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace engine {

class ConfigFile final {
public:
    // Larger override files are not read.
    static constexpr std::size_t kMaxOverrideBytes = 256 * 1024;

    // The packed resource ("ConfigFile/SpeechConfig") with "<overrideName>" of the config folder over
    // it; an empty object when neither exists or both are unreadable.
    static nlohmann::ordered_json Load(const std::string& resource, const std::string& overrideName);
};

} // namespace engine

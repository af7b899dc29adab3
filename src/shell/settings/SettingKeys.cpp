/*
 * Finds keys in the All table and reads stored integers with a fallback for absent ones.
 */
#include "shell/settings/SettingKeys.h"

#include "engine/app/Settings.h"

#include <string>

namespace vr {

const SettingKeys::Key* SettingKeys::Find(std::string_view name) {
    for (auto& k : All)
        if (k.name == name)
            return &k;
    return nullptr;
}

// A name outside the table is still read, with 0 as its default.
int SettingKeys::GetInt(std::string_view name) {
    const Key* k = Find(name);
    return engine::Settings::GetInt(std::string(name), k ? k->intDefault : 0);
}

bool SettingKeys::IsSwitchOn(std::string_view name) {
    return engine::Settings::GetInt(std::string(name), 1) > 0;
}

} // namespace vr

/*
 * Keeps a map from file path to video type code as one JSON text in the settings store. Reading
 * turns the text back into a map and drops what does not fit; saving reads that map first, lays
 * the pending choices over it and writes the whole text again. Both directions pass addresses
 * through FilePath, so a file has one key with or without its scheme.
 */
#include "create/ZAVAlbumLocalSave.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/settings/SettingKeys.h"

#include <nlohmann/json.hpp>

namespace vr {

namespace {

const std::string kKey(SettingKeys::local_album_save);

// The type is tested before the number is read, so a text such as "121" is refused rather than
// converted. The range includes both ends: 110 and 132 pass, 133 does not.
bool IsTypeCode(const nlohmann::json& code) {
    return code.is_number_integer() && code.get<long long>() >= 110 && code.get<long long>() <= 132;
}

} // namespace

std::string ZAVAlbumLocalSave::FilePath(const std::string& address) {
    constexpr std::string_view scheme = "file://";
    return address.starts_with(scheme) ? address.substr(scheme.size()) : address;
}

std::map<std::string, std::int32_t> ZAVAlbumLocalSave::GetAllAlbumLocalSave() {
    std::map<std::string, std::int32_t> saved;
    std::string text = engine::Settings::GetString(kKey);
    if (text.empty())
        return saved;
    // With exceptions turned off, a broken text gives a discarded value, which is not an object
    // and so ends in the warning below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("ZAVAlbumLocalSave: the stored album types are unreadable; starting afresh");
        return saved;
    }
    const auto items = j.find("albumItems");
    if (items == j.end()) {
        // Earlier builds wrote a plain object of path -> code.
        for (const auto& [address, code] : j.items())
            if (IsTypeCode(code))
                saved[FilePath(address)] = code.get<std::int32_t>();
        return saved;
    }
    const auto keys = items->find("m_keys");
    const auto values = items->find("m_values");
    // Keys and values belong together by position, so lists of unequal length cannot be matched
    // and none of them is used.
    if (keys == items->end() || values == items->end() || !keys->is_array() || !values->is_array() ||
        keys->size() != values->size()) {
        engine::Log::Warning("ZAVAlbumLocalSave: the stored album types do not pair up; starting afresh");
        return saved;
    }
    for (size_t i = 0; i < keys->size(); ++i)
        if ((*keys)[i].is_string() && IsTypeCode((*values)[i]))
            saved[FilePath((*keys)[i].get<std::string>())] = (*values)[i].get<std::int32_t>();
    return saved;
}

void ZAVAlbumLocalSave::SaveAllAlbumLocalSave(LocalAlbum& pending) {
    if (pending.albumItems.empty())
        return;
    // Starting from the stored map keeps earlier choices; for a file in both, the pending code
    // wins.
    auto saved = GetAllAlbumLocalSave();
    for (const auto& [address, code] : pending.albumItems)
        saved[FilePath(address)] = code;
    nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
    for (const auto& [path, code] : saved) {
        keys.push_back(path);
        values.push_back(code);
    }
    nlohmann::json record{{"albumItems", {{"m_keys", keys}, {"m_values", values}}}};
    // A file name that is not UTF-8 cannot be a JSON text as it stands; its bytes are replaced.
    std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::Settings::SetString(kKey, text);
    engine::Settings::Save();
    pending.albumItems.clear();
}

} // namespace vr

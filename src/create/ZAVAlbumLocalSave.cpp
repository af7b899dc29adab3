#include "create/ZAVAlbumLocalSave.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/settings/SettingKeys.h"

#include <nlohmann/json.hpp>

namespace vr {

namespace {
const std::string kKey(SettingKeys::local_album_save);
}

std::map<std::string, std::int32_t> ZAVAlbumLocalSave::GetAllAlbumLocalSave() {
    std::map<std::string, std::int32_t> saved;
    std::string text = engine::Settings::GetString(kKey);
    if (text.empty())
        return saved;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("ZAVAlbumLocalSave: the stored album types are unreadable; starting afresh");
        return saved;
    }
    for (const auto& [address, code] : j.items())
        if (code.is_number_integer())
            saved[address] = code.get<std::int32_t>();
    return saved;
}

void ZAVAlbumLocalSave::SaveAllAlbumLocalSave(LocalAlbum& pending) {
    if (pending.albumItems.empty())
        return;
    auto saved = GetAllAlbumLocalSave();
    for (const auto& [address, code] : pending.albumItems)
        saved[address] = code;
    engine::Settings::SetString(kKey, nlohmann::json(saved).dump());
    engine::Settings::Save();
    pending.albumItems.clear();
}

} // namespace vr

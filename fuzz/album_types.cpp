// The album type store as a later start finds it in the settings: any text. What reads is kept when a new
// choice is saved beside it, and reads back the same.
#include "create/ZAVAlbumLocalSave.h"
#include "engine/app/Settings.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/settings/SettingKeys.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    auto pieces = fuzzing::Pieces(data, size, 2);
    engine::Settings::SetString(std::string(vr::SettingKeys::local_album_save),
                                pieces.empty() ? "" : pieces[0]);
    auto before = vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave();
    vr::LocalAlbum pending;
    // A file name of the device: any bytes.
    std::string address = "/sdcard/DCIM/" + (pieces.size() > 1 ? pieces[1] : std::string("clip.mp4"));
    pending.albumItems[address] = 120;
    vr::ZAVAlbumLocalSave::SaveAllAlbumLocalSave(pending);
    auto after = vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave();
    for (const auto& [a, code] : before)
        if (a != address)
            fuzzing::Expect(after.count(a) && after.at(a) == code, "a stored album type was lost by a save");
    fuzzing::Expect(pending.albumItems.empty(), "the pending choices stay after a save");
    return 0;
}

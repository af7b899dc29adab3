// "CACHE_MEDIA_PATHS", the stream cache's saved address list, as a later start finds it: any text. The
// clean-up reads it without trusting it, empties the cache's folder but for what it must spare, and
// drops the list.
#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaController.h"
#include "shell/settings/SettingKeys.h"
#include "support/FuzzRun.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Settings::SetString(std::string(vr::SettingKeys::CACHE_MEDIA_PATHS), text);
    auto folder = run.dataFolder() / "media-cache";
    engine::video::VideoSystem::SetMediaCacheFolder(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "left-over.media") << "x";
    auto* controller = engine::SceneObject::Create("Player")->AddComponent<vr::MediaController>();
    controller->CleanMediaPathsWithFile();
    fuzzing::Expect(!engine::Settings::HasKey(std::string(vr::SettingKeys::CACHE_MEDIA_PATHS)),
                    "the saved list stays");
    fuzzing::Expect(!std::filesystem::exists(folder / "left-over.media"), "the folder is not emptied");
    engine::video::VideoSystem::Reset();
    return 0;
}

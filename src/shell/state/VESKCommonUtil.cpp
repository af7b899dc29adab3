/*
 * Builds the media cache path as text only; no folder is made here.
 */
#include "shell/state/VESKCommonUtil.h"

#include "engine/app/Application.h"

#include <filesystem>

namespace vr {

std::string VESKCommonUtil::CACHE_SAVE_PATH() {
    std::error_code ec;
    auto parent = std::filesystem::absolute(engine::Application::persistentDataParentPath(), ec);
    // A failed lookup falls back to the configured path.
    if (ec)
        parent = engine::Application::persistentDataParentPath();
    return (parent / "cache" / "VidroMediaCache").string();
}

} // namespace vr

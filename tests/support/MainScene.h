// The main scene "MobShortVideo" as tests meet it: the whole scene, or a copy of some of its roots (the
// canvas and the player, say, without the root that opens the fixed forms and starts the feed), and its
// player with a scripted clip that plays.
#pragma once

#include "engine/video/ScriptedPlayback.h"
#include "player/core/MediaController.h"
#include "support/World.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace vr::testing {

// The scene file with only the named roots, in their order.
inline std::string MainSceneWith(const std::set<std::string>& roots) {
    std::ifstream in(std::string(VIDRO_RESOURCES) + "/Scenes/MobShortVideo.json");
    nlohmann::json scene = nlohmann::json::parse(in), kept = nlohmann::json::array();
    for (auto& root : scene)
        if (roots.count(root.value("name", "")))
            kept.push_back(root);
    return kept.dump();
}

// Opens a scripted clip in the scene's player as the first item of its queue and lets it play.
inline MediaController* PlayScriptedClip(engine::testing::World& world) {
    MediaController* player = MediaController::Instance();
    if (!player)
        return nullptr;
    auto item = std::make_shared<MediaItem>();
    item->PlayUrls = ResolutionPlayUrls::FromAddress("/clip.mp4");
    player->AddMediaItem(item);
    if (auto* playback = world.video().last())
        playback->Emit(engine::video::PlayerEvent::ReadyToPlay);
    world.RunFrames(1);
    return player;
}

} // namespace vr::testing

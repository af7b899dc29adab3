// A player on a scene object of a fresh World, recording its events.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/video/VideoPlayer.h"
#include "support/World.h"

#include <vector>

namespace vidtest {

using engine::video::PlayerEvent;

struct PlayerFixture {
    engine::testing::World world;
    engine::SceneObject* object{engine::SceneObject::Create("Video")};
    engine::video::VideoPlayer* player{object->AddComponent<engine::video::VideoPlayer>()};
    std::vector<PlayerEvent> events;
    std::vector<int> shownFrames; // frame numbers as displays got them, one per change

    explicit PlayerFixture(bool ffmpeg) {
        if (ffmpeg)
            world.UseFfmpegVideo();
        player->events.Add([this](engine::video::VideoPlayer&, PlayerEvent e, engine::video::PlayerError) {
            events.push_back(e);
        });
    }

    int Count(PlayerEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    bool Saw(PlayerEvent e) const { return Count(e) > 0; }
    bool WaitFor(PlayerEvent e, double seconds = 15) {
        return world.RunUntil([&] { return Saw(e) || (e != PlayerEvent::Error && Saw(PlayerEvent::Error)); },
                              seconds) &&
               Saw(e);
    }
};

} // namespace vidtest

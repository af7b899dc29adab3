// The main scene's player chain as the benchmarks build it, playing in real time as a window's frame loop
// drives it, and the ffmpeg tool's first decoded frame of an address (the resolution switch's baseline:
// the tool opening the new level cold).
#pragma once

#include "Harness.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/vr/PlayerController.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline double ToolFirstFrame(const std::string& url) {
    std::string cmd =
        "ffmpeg -nostdin -loglevel error -i \"" + url + "\" -frames:v 1 -f null - >/dev/null 2>&1";
    double t0 = Now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return Now() - t0;
}

// The main scene's player chain, built as the scene has it: a player, the sphere and the flat screen with
// their right eyes, the controller and the play queue, and a camera inside the sphere.
struct FeedPlayer {
    FeedPlayer() {
        // The left eye's camera: the right-eye children are on a layer of their own, as in the scene.
        auto* camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->cullingMask = ~(1 << vr::PlayerController::kRightEyeLayer);
        auto* root = engine::SceneObject::Create("Player");
        player = root->AddComponent<engine::video::VideoPlayer>();
        sphere = engine::video::VideoDisplay::CreateSphere("Sphere", root, player)
                     ->GetComponent<engine::video::VideoDisplay>();
        auto* plane = engine::video::VideoDisplay::CreateFlat("Plane", root, player)
                          ->GetComponent<engine::video::VideoDisplay>();
        for (auto* display : {sphere, plane}) {
            display->sceneObject()->SetLayer(vr::PlayerController::kLeftEyeLayer);
            display->sceneObject()->children().front()->SetLayer(vr::PlayerController::kRightEyeLayer);
        }
        auto* holder = engine::SceneObject::Create("MediaController");
        holder->SetActive(false);
        controller = holder->AddComponent<vr::MediaController>();
        controller->mediaPlayer = player;
        controller->displays.sphere = sphere;
        controller->displays.plane = plane;
        queue = holder->AddComponent<vr::MediaItemListManager>();
        holder->SetActive(true);
        sphere->textureApplied.Add([this](bool isDefault) { drawn |= !isDefault; });
    }
    void Open(const std::string& url) {
        drawn = false;
        auto item = std::make_shared<vr::MediaItem>();
        item->ItemVideoType = 120;
        item->PlayUrls = vr::ResolutionPlayUrls::FromAddress(url);
        queue->RemoveAllMediaItems();
        queue->AddMediaItem(item);
    }

    engine::video::VideoPlayer* player{};
    engine::video::VideoDisplay* sphere{};
    vr::MediaController* controller{};
    vr::MediaItemListManager* queue{};
    bool drawn{false};
};

// What the player did while the frame loop ran in real time.
struct RealTimePlay {
    long long shown{0}, dropped{0}, late{0};
    // out of the decoder: fewer than shown + dropped when it left frames out to catch up
    long long decoded{0};
    // engine frames whose picture was older than one clip frame, and the most it was
    long long lagging{0};
    double maxLag{0};
    // clip frames that fell due and passed within one gap of the frame loop itself
    long long impossible{0};
    double speed{0};      // position moved over time passed
    double cpuSeconds{0}; // of this whole process
    double wallSeconds{0};
    bool behind{false};
    std::vector<double> frameTimes; // of the engine frames, draws included
};

// Opens `url` and waits for its first picture drawn (at most `openSeconds`), then runs a frame every
// 1/60 s for `seconds`, each handed to the GPU as a window's swap does when `flush`. False when nothing
// was drawn.
inline bool PlayInRealTime(engine::Engine& engine, FeedPlayer& feed, const std::string& url, double seconds,
                           double openSeconds, RealTimePlay& p, bool flush = true) {
    constexpr double kFrame = 1.0 / 60;
    feed.Open(url);
    double start = Now();
    while (!feed.drawn && Now() - start < openSeconds) {
        engine.Frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!feed.drawn)
        return false;
    auto before = feed.player->stats();
    double position0 = feed.player->position(), cpu0 = CpuSeconds();
    double next = start = Now(), last = start;
    while (Now() - start < seconds) {
        double now = Now();
        engine.Frame(now - last);
        if (flush)
            glFlush();
        p.frameTimes.push_back(Now() - now);
        double lag = feed.player->stats().lag;
        p.lagging += lag > 0;
        p.maxLag = std::max(p.maxLag, lag);
        p.impossible += std::max(0LL, static_cast<long long>((now - last) / kFrame) - 1);
        last = now;
        next += kFrame;
        double wait = next - Now();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    auto after = feed.player->stats();
    p.cpuSeconds = CpuSeconds() - cpu0;
    p.wallSeconds = last - start;
    p.speed = (feed.player->position() - position0) / std::max(1e-3, p.wallSeconds);
    p.shown = after.shown - before.shown;
    p.dropped = after.dropped - before.dropped;
    p.late = after.late - before.late;
    p.decoded = after.decoded - before.decoded;
    p.behind = after.behind;
    return true;
}

} // namespace bench

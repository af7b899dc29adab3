// The main scene's player chain as the benchmarks build it, and the ffmpeg tool's first decoded frame of
// an address (the resolution switch's baseline: the tool opening the new level cold).
#pragma once

#include "Harness.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/vr/PlayerController.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

} // namespace bench

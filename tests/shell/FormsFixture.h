// The main scene's canvas and player with forms of every layer and show mode written as templates of the
// test's own.
#pragma once

#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "player/core/MediaController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/forms/UIManager.h"
#include "support/MainScene.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include <string>

namespace formstest {

// Gives form tests a running main scene with a clip already playing, so that the effect of a form
// on the video can be observed. A test writes its templates with Form, opens them through ui() and
// reads the outcome from Shown, player and the two counters. The counters' listeners hold this, so
// the object has to stay where it was built.
class FormsWorld {
public:
    FormsWorld() : res(world) {
        // The scene template must be written before LoadScene asks for it, and the frame after
        // loading lets the scene start before the clip is played.
        res.Write("Scenes/MobShortVideo.json",
                  vr::testing::MainSceneWith({"EventSystem", "_TagCanvas", "MediaPlayer"}));
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
        player = vr::testing::PlayScriptedClip(world);
        auto& bus = vr::EventDispatcher::Instance();
        bus.addEventListener("DisplayUIForm", [this](const std::any&) { ++displays; });
        bus.addEventListener("HidingUIForm", [this](const std::any&) { ++hidings; });
    }

    // A form template at that path: layer, show mode, mask look, and the video flags.
    void Form(const std::string& path, int type, int mode, int lucency = 0, bool pauseVideo = true,
              bool canPause = true) {
        // The path doubles as the form's name, and the text is joined without escaping, so it must
        // contain no quotes or backslashes.
        res.Write(path + ".json", "{\"name\": \"" + path +
                                      "\", \"components\": [{\"type\": \"RectTransform\"}, "
                                      "{\"type\": \"BaseUIForm\", \"formType\": " +
                                      std::to_string(type) + ", \"showMode\": " + std::to_string(mode) +
                                      ", \"lucencyType\": " + std::to_string(lucency) +
                                      ", \"pauseVideo\": " + (pauseVideo ? "true" : "false") +
                                      ", \"isCanPauseVideo\": " + (canPause ? "true" : "false") + "}]}");
    }

    vr::UIManager& ui() { return *vr::UIManager::GetInstance(); }
    // False covers both a form the manager does not know and one that exists but is inactive.
    bool Shown(const std::string& name) {
        vr::BaseUIForm* f = ui().GetBaseUIFormWithName(name);
        return f && f->sceneObject()->activeSelf();
    }

    engine::testing::World world;
    engine::testing::ResourceFolder res;
    vr::MediaController* player{nullptr};
    int displays{0};
    int hidings{0};
};

} // namespace formstest

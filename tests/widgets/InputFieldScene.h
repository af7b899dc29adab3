// An input field on a canvas with its label and placeholder, on a chosen platform, with a log of the
// events it raised in order.
#pragma once

#include "engine/app/Application.h"
#include "engine/input/KeyboardEvents.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/ui/EventSystem.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/input/ZAVInputField.h"

#include <string>
#include <vector>

namespace vr::testing {

using engine::KeyCode;
using engine::KeyEvent;
using engine::KeyModifiers;

inline constexpr KeyModifiers kShift{true, false, false, false};
inline constexpr KeyModifiers kCtrl{false, true, false, false};
inline constexpr KeyModifiers kCtrlShift{true, true, false, false};

struct InputFieldScene {
    // "changed:TEXT", "submit:TEXT", "end:TEXT", "start"; first, so that it outlives the world's last events
    std::vector<std::string> log;
    engine::testing::World world;
    engine::EventSystem* es;
    engine::SceneObject* canvas;
    engine::SceneObject* object;
    ZAVInputField* field;
    engine::Text* label;
    engine::Text* placeholder;

    explicit InputFieldScene(engine::PlatformProfile profile = engine::PlatformProfile::Desktop,
                             engine::Rect rect = {100, 100, 200, 40}) {
        auto config = engine::Application::config();
        config.profile = profile;
        engine::Application::Configure(config);
        es = engine::testing::MakeEventSystem();
        canvas = engine::testing::MakeCanvas();
        object = engine::testing::MakeImage("Field", canvas, rect);
        label = engine::testing::MakeText("Text", object, {0, 0, rect.width, rect.height}, "");
        label->fontSize = 20;
        placeholder =
            engine::testing::MakeText("Placeholder", object, {0, 0, rect.width, rect.height}, "Search");
        field = object->AddComponent<ZAVInputField>();
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.Add([this](std::string t) { log.push_back("changed:" + t); });
        field->onSubmit.Add([this](std::string t) { log.push_back("submit:" + t); });
        field->onEndEdit.Add([this](std::string t) { log.push_back("end:" + t); });
        field->onStartEdit.Add([this] { log.push_back("start"); });
    }

    // Selects the field and lets it activate, as a click and the next frame do.
    void Focus() {
        es->SetSelected(object);
        world.RunFrames(1);
    }
    void Key(KeyCode key, KeyModifiers mods = {}) { field->ProcessEvent(KeyEvent::Key(key, mods)); }
    void Type(const std::string& utf8) {
        for (char32_t c : engine::DecodeUtf8(utf8))
            field->ProcessEvent(KeyEvent::Character(c));
    }
    // Pressed between frames, seen by the field in the next one.
    void Press(KeyCode key, KeyModifiers mods = {}) {
        engine::KeyboardEvents::Get().Push(KeyEvent::Key(key, mods));
        world.RunFrames(1);
    }
    // Typed between frames, seen by the field in the next one.
    void FeedKeys(const std::string& utf8) {
        engine::KeyboardEvents::Get().PushText(utf8);
        world.RunFrames(1);
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

} // namespace vr::testing

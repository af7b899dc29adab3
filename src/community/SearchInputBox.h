// The keyword box the two search forms share: the input with its clear button, the search button whose
// colour says whether a search can start, and dictation into the input.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "widgets/input/ZAVInputField.h"

#include <functional>
#include <string>

namespace vr {

class ZAVAudioInputManager;

class SearchInputBox final {
public:
    // Longest keyword the box keeps, in characters.
    static constexpr size_t kMaxKeyword = 35;

    struct Look {
        engine::Color searchOn;
        engine::Color searchOff;
        engine::Color voiceRecording; // the voice button while recording
        engine::Color voiceIdle;
    };

    engine::Ref<ZAVInputField> input;
    engine::Ref<engine::Button> clearButton;
    engine::Ref<engine::Image> searchBackground;
    engine::Ref<engine::Image> voiceBackground;
    engine::Ref<engine::Text> voiceLabel;
    engine::Ref<engine::Text> voiceTitle;
    engine::Ref<engine::SceneObject> voiceImage;

    // Wires the input, the clear button and the speech component's callbacks of the owning form.
    void Setup(engine::Component* owner, ZAVAudioInputManager* audio, Look look);
    // Whether a search can start, shown by the search button; cuts a long input to its first 35.
    bool ChangeSendButtonBg();
    void StartRecordVoice();
    void StopRecordVoice();
    // Asks for the microphone when it is not held: true while the question is out, and `again` runs 0.1 s
    // after a yes, unless the owner is gone by then.
    static bool AskMicrophone(engine::Component* owner, std::function<void()> again);
    bool recording() const { return m_recording; }
    bool canSearch() const { return m_canSearch; }
    std::string Text() const;
    void SetText(const std::string& text);

    // The box's fields in a form's template, under their own names.
    template <typename F> static void Describe(engine::TypeBuilder<F>& b) {
        Box<F, ZAVInputField>(b, "input", &SearchInputBox::input);
        Box<F, engine::Button>(b, "clearButton", &SearchInputBox::clearButton);
        Box<F, engine::Image>(b, "searchBackground", &SearchInputBox::searchBackground);
        Box<F, engine::Image>(b, "voiceBackground", &SearchInputBox::voiceBackground);
        Box<F, engine::Text>(b, "voiceLabel", &SearchInputBox::voiceLabel);
        Box<F, engine::Text>(b, "voiceTitle", &SearchInputBox::voiceTitle);
        b.Custom("voiceImage", [](F& f, const nlohmann::json& j, engine::FieldContext& ctx) {
            return engine::FieldValue<engine::Ref<engine::SceneObject>>::Read(f.box.voiceImage, j, ctx);
        });
    }

private:
    template <typename F, typename C>
    static void Box(engine::TypeBuilder<F>& b, const char* name, engine::Ref<C> SearchInputBox::*field) {
        b.Custom(name, [field](F& f, const nlohmann::json& j, engine::FieldContext& ctx) {
            return engine::FieldValue<engine::Ref<C>>::Read(f.box.*field, j, ctx);
        });
    }

    engine::Ref<ZAVAudioInputManager> m_audio;
    Look m_look{};
    bool m_recording{false};
    bool m_canSearch{false};
    engine::Tween m_pulse;
};

} // namespace vr

namespace vr {

// Grows its object while the pointer is over it (0.5 s each way); optionally tints its image instead.
class SearchHover final : public engine::Component,
                          public engine::PointerEnterHandler,
                          public engine::PointerExitHandler {
public:
    float scale{1.1f};
    // Tints the object's image to white at these alphas instead of scaling, when set.
    bool tint{false};
    float tintIn{0.3f};
    float tintOut{0.02f};

    static SearchHover* On(engine::SceneObject* object, float scale = 1.1f);
    static SearchHover* Tint(engine::SceneObject* object, float in = 0.3f, float out = 0.02f);

    void OnPointerEnter(const engine::PointerEvent&) override { Go(true); }
    void OnPointerExit(const engine::PointerEvent&) override { Go(false); }

    static void Describe(engine::TypeBuilder<SearchHover>&) {}

private:
    void Go(bool in);
};

} // namespace vr

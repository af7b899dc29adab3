/*
 * Keeps a search form's colours, labels and buttons in step with its input text and the
 * microphone. Setup comes first: it stores the speech component and the colours and adds the
 * listeners. After that, text changes and both ends of a recording pass through
 * ChangeSendButtonBg, which works out again whether a search can start. A dictation ends in
 * StopRecordVoice whether it brings text or an error. SearchHover stands apart from the box and
 * gives an object a scale or fade effect under the pointer.
 */
#include "community/SearchInputBox.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

namespace {

std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n\u3000");
    // Text made only of blanks has no first character to keep; without this return, substr would
    // be called with npos and throw.
    if (b == std::string::npos)
        return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    // For two spaces, "cat" and one space, b is 2 and e is 4, which gives a length of 3.
    return text.substr(b, e - b + 1);
}

void SetLocalised(engine::Text* label, const char* id) {
    // A text with no translation shows its id instead of an empty label.
    if (label)
        label->SetText(LauguageMgr::GetInstance().ShowText(id).value_or(id));
}

} // namespace

// The listeners are added in the owner's name but capture the box itself, so the box has to live
// as long as the owner.
void SearchInputBox::Setup(engine::Component* owner, ZAVAudioInputManager* audio, Look look) {
    m_look = look;
    m_audio = engine::Ref<ZAVAudioInputManager>(audio);
    if (clearButton)
        clearButton->onClick.Add(owner, [this] { SetText(""); });
    if (input)
        input->onValueChanged.Add(owner, [this](const std::string& text) {
            if (clearButton)
                clearButton->sceneObject()->SetActive(!text.empty());
            ChangeSendButtonBg();
        });
    if (audio) {
        audio->onAudioMessage = nullptr;
        audio->onFinish = [this](const std::string& text) {
            engine::Log::Info("search dictation: " + text);
            // Dictation is appended to what is already typed. Search stays off while the text goes
            // in, because m_recording is still set; the stop that follows clears it and checks
            // again.
            SetText(Text() + text);
            StopRecordVoice();
        };
        audio->onErrore = [this](const std::string&) { StopRecordVoice(); };
    }
    // The listener hears only later changes, so the state for the text already in the box is set
    // by hand.
    if (clearButton)
        clearButton->sceneObject()->SetActive(!Text().empty());
    ChangeSendButtonBg();
}

std::string SearchInputBox::Text() const {
    return input ? input->text() : std::string();
}

void SearchInputBox::SetText(const std::string& text) {
    if (input)
        input->SetText(text);
}

bool SearchInputBox::ChangeSendButtonBg() {
    m_canSearch = !m_recording && !Trimmed(Text()).empty();
    if (searchBackground)
        searchBackground->color = m_canSearch ? m_look.searchOn : m_look.searchOff;
    std::string text = Text();
    // The limit counts characters, not bytes: an input of 40 keeps its first 35. If SetText raises
    // onValueChanged, this method runs again, finds 35 and goes no further.
    if (TextExtension::CharacterCount(text) > kMaxKeyword)
        SetText(TextExtension::Prefix(text, kMaxKeyword));
    return m_canSearch;
}

void SearchInputBox::StartRecordVoice() {
    if (voiceBackground)
        voiceBackground->color = m_look.voiceRecording;
    SetLocalised(voiceLabel.get(), "voice_button_stop");
    SetLocalised(voiceTitle.get(), "voice_title_stop");
    if (voiceImage) {
        // StopRecordVoice only pauses the pulse, so a later recording resumes it, and a new
        // endless tween is made only when none is active.
        if (m_pulse.IsActive())
            m_pulse.Play();
        else
            m_pulse = engine::Tweens::ScaleX(voiceImage->transform(), 1.2f, 1)
                          .SetLoops(-1, engine::LoopType::Yoyo)
                          .SetTarget(voiceImage.get());
    }
    if (m_audio)
        m_audio->StartMic();
    // Set before the check below, which reads it and so turns search off for the length of the
    // recording.
    m_recording = true;
    ChangeSendButtonBg();
}

bool SearchInputBox::AskMicrophone(engine::Component* owner, std::function<void()> again) {
    engine::Ref<engine::Component> self(owner);
    return PermissionManager::RequestPermission("android.permission.RECORD_AUDIO",
                                                {owner, [self, again](int answer) {
                                                     // Only an answer of 1 counts as a yes. The owner is
                                                     // checked here and once more after the delay, since
                                                     // it may go away in either wait.
                                                     if (answer != 1 || !self)
                                                         return;
                                                     engine::Tweens::DelayedCall(
                                                         0.1,
                                                         [self, again] {
                                                             if (self)
                                                                 again();
                                                         },
                                                         self.get());
                                                 }});
}

void SearchInputBox::StopRecordVoice() {
    if (voiceBackground)
        voiceBackground->color = m_look.voiceIdle;
    SetLocalised(voiceLabel.get(), "voice_button_start");
    SetLocalised(voiceTitle.get(), "voice_title_start");
    if (m_pulse.IsActive())
        m_pulse.Pause();
    if (m_audio)
        m_audio->StopMicInput();
    // Cleared before the check, so dictated text can turn the search button on at once.
    m_recording = false;
    ChangeSendButtonBg();
}

} // namespace vr

namespace vr {

ENGINE_COMPONENT(SearchHover)

SearchHover* SearchHover::On(engine::SceneObject* object, float scale) {
    if (!object)
        return nullptr;
    // An existing component is reused, so a repeated call changes the scale and does not stack a
    // second effect on the object.
    auto* hover = object->GetComponent<SearchHover>();
    if (!hover)
        hover = object->AddComponent<SearchHover>();
    hover->scale = scale;
    return hover;
}

SearchHover* SearchHover::Tint(engine::SceneObject* object, float in, float out) {
    auto* hover = On(object);
    if (hover) {
        hover->tint = true;
        hover->tintIn = in;
        hover->tintOut = out;
    }
    return hover;
}

void SearchHover::Go(bool in) {
    auto* object = sceneObject();
    if (!tint) {
        engine::Tweens::Scale(object->transform(), in ? scale : 1.f, 0.5).SetTarget(object);
        return;
    }
    if (auto* image = object->GetComponent<engine::Image>()) {
        // Colour turns white at once but keeps its present alpha, so the fade starts from what is
        // on screen, even when it interrupts another one.
        image->color = {1, 1, 1, image->color.a};
        // The image may be destroyed within the 0.5 s, so both lambdas go through a Ref and check
        // it.
        engine::Ref<engine::Image> target(image);
        engine::Tweens::Fade(
            image, [target] { return target ? target->color : engine::Color{}; },
            [target](engine::Color c) {
                if (target)
                    target->color = c;
            },
            in ? tintIn : tintOut, 0.5);
    }
}

} // namespace vr

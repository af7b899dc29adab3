// The send form for a bullet comment (or a live room's chat line): the user types with the in-VR keyboard
// or speaks; the finished text goes to the callback its opener set. The form sends nothing itself.
#pragma once

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/images/ZAVRawImageRadius.h"

#include <functional>
#include <string>

namespace vr {

class ImeManager;
class ZAVAudioInputManager;
class ZAVInputField;

class ZAVSendBarragePanel final : public BaseUIForm {
public:
    static constexpr const char* kRecordAudio = "android.permission.RECORD_AUDIO";
    // Longer texts are cut to this many UTF-16 units.
    static constexpr size_t kMaxUnits = 35;

    engine::Ref<engine::SceneObject> SendButton;
    engine::Ref<engine::SceneObject> CloseButton;
    engine::Ref<engine::SceneObject> ReVoiceButton;
    engine::Ref<engine::SceneObject> VoiceIconButton;
    engine::Ref<engine::SceneObject> CloseVoiceInputButton;
    engine::Ref<engine::SceneObject> GetVoiceButton;
    engine::Ref<ZAVRawImageRadius> GetVoiceButtonBg;
    engine::Ref<ZAVRawImageRadius> SendBarrageBg;
    engine::Ref<engine::Text> GetVoiceButtonText;
    engine::Ref<engine::Text> VoiceText;
    engine::Ref<engine::Text> ReVoceButtonText;
    engine::Ref<ZAVInputField> InputField_;
    engine::Ref<engine::SceneObject> VoiceImage;
    engine::Ref<engine::SceneObject> VoiceInputContainer;
    engine::Ref<engine::SceneObject> Content;
    engine::Ref<ImeManager> ImeManager_;
    engine::Ref<ZAVAudioInputManager> ZavAudioInputManager;
    engine::Sequence VoiceSequence;
    bool IsClickGetVoiceButton{false};
    bool IsCanSendBarrage{false};
    std::function<void(const std::string&)> sendResault;
    int characterLimit{0};

    void Display() override;
    void Hiding() override;

    void OpenVoiceInputContainer();
    void CloseVoiceInputContainer();
    void OnClickGetVoiceButton();
    void StartRecordVoice();
    void StopRecordVoice();
    void OnClickReVoiceButton();
    void ChangeSendButtonBg();
    void OnClickSendButton();
    void OnClickClose();

    // The text the field holds now.
    std::string text() const;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVSendBarragePanel>& b);

private:
    void SetText(const std::string& value);
    void ScaleVoiceContainer(float to);
    // The words of the dictation under way go after what the field held when it started.
    void ShowDictated(const std::string& words);

    std::string m_beforeDictation;
    engine::Tween m_containerTween;
    bool m_cutting{false};
};

} // namespace vr

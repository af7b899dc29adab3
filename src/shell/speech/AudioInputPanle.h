// The voice panel of in-headset text entry: records while the user speaks, puts the recognised text
// into its input field, and offers re-recording and a switch to the keyboard.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class ImeManager;
class ZAVAudioInputManager;
class ZAVInputField;

class AudioInputPanle final : public engine::Component {
public:
    static constexpr const char* kTitleStart = "voice_title_start";
    static constexpr const char* kTitleStop = "voice_title_stop";
    static constexpr const char* kButtonStart = "voice_button_start";
    static constexpr const char* kButtonStop = "voice_button_stop";

    engine::Ref<ZAVInputField> inputField;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> recordButton;
    engine::Ref<engine::Button> microphoneButton;
    engine::Ref<engine::Button> keyboardButton;
    engine::Ref<engine::Button> reRecordButton;
    engine::Ref<engine::SceneObject> bottomPanel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> recordLabel;

    void OpenVoicePanel();
    void InitRecordPanel();
    void StartRecord();
    void StopRecord();
    void OpenKeyBoardInputPanel();
    void ReRecordClickEvent();
    bool recording() const { return m_Recording; }

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<AudioInputPanle>& b);

private:
    void ShowRecognised(const std::string& text);
    void SetLabels(const char* titleId, const char* buttonId);
    void ShowReRecord(bool shown);

    engine::Ref<ImeManager> m_ImeManager;
    engine::Ref<ZAVAudioInputManager> m_Audio;
    bool m_Recording{false};
    // This dictation's text is in the field.
    bool m_Appended{false};
};

} // namespace vr

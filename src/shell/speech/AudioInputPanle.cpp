/*
 * Runs a voice entry panel that appends recognised speech to inputField. Awake finds the keyboard
 * and audio components, and Start connects callbacks and buttons and sets the idle look.
 * OpenVoicePanel checks the record permission, InitRecordPanel shows the lower panel, and
 * StartRecord begins a dictation that a text, an error, a finish or a click ends through
 * StopRecord. m_Recording decides what the record button does next, and m_Appended lets one text
 * per dictation into the field.
 */
#include "shell/speech/AudioInputPanle.h"

#include "engine/core/Log.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/permissions/ZAVUserPermission.h"
#include "shell/scene/GameRoot.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(AudioInputPanle)

void AudioInputPanle::Describe(engine::TypeBuilder<AudioInputPanle>& b) {
    b.Field("inputField", &AudioInputPanle::inputField)
        .Field("closeButton", &AudioInputPanle::closeButton)
        .Field("recordButton", &AudioInputPanle::recordButton)
        .Field("microphoneButton", &AudioInputPanle::microphoneButton)
        .Field("keyboardButton", &AudioInputPanle::keyboardButton)
        .Field("reRecordButton", &AudioInputPanle::reRecordButton)
        .Field("bottomPanel", &AudioInputPanle::bottomPanel)
        .Field("title", &AudioInputPanle::title)
        .Field("recordLabel", &AudioInputPanle::recordLabel);
}

void AudioInputPanle::Awake() {
    // The keyboard manager is found by object name. Without the root or that object m_ImeManager
    // stays empty, so each use tests it.
    if (auto* root = GameRoot::Instance())
        if (auto* o = root->Find("ImeManager"))
            m_ImeManager = o->GetComponent<ImeManager>();
    m_Audio = GetComponent<ZAVAudioInputManager>();
}

void AudioInputPanle::Start() {
    if (auto* audio = m_Audio.get()) {
        engine::Ref<AudioInputPanle> self(this);
        audio->onAudioMessage = [self](const std::string& text) {
            if (!self)
                return;
            self->ShowRecognised(text);
            self->StopRecord();
        };
        // The reason is not shown; the user just gets the re-record button and the idle labels.
        audio->onErrore = [self](const std::string&) {
            if (!self)
                return;
            self->ShowReRecord(true);
            self->StopRecord();
        };
        audio->onFinish = [self](const std::string&) {
            if (!self)
                return;
            self->ShowReRecord(true);
            self->StopRecord();
        };
    }
    // Skips a button that is not set, so a panel laid out without one still starts.
    auto bind = [this](engine::Button* button, void (AudioInputPanle::*action)()) {
        if (button)
            button->onClick.Add(this, [this, action] { (this->*action)(); });
    };
    if (auto* b = closeButton.get())
        b->onClick.Add(this, [this] { sceneObject()->SetActive(false); });
    if (auto* b = recordButton.get())
        b->onClick.Add(this, [this] { m_Recording ? StopRecord() : StartRecord(); });
    bind(microphoneButton.get(), &AudioInputPanle::OpenVoicePanel);
    bind(keyboardButton.get(), &AudioInputPanle::OpenKeyBoardInputPanel);
    bind(reRecordButton.get(), &AudioInputPanle::ReRecordClickEvent);
    ShowReRecord(false);
    if (auto* o = bottomPanel.get())
        o->SetActive(false);
    if (auto* m = m_ImeManager.get())
        m->Hide();
}

void AudioInputPanle::ShowReRecord(bool shown) {
    if (auto* b = reRecordButton.get())
        b->sceneObject()->SetActive(shown);
}

// The first text so far goes after what the field holds, and ends the recording.
void AudioInputPanle::ShowRecognised(const std::string& text) {
    ShowReRecord(true);
    // The last answer of a dictation brings its text a second time; it is in the field already.
    if (m_Appended)
        return;
    // With "good " in the field and "day" recognised, the field becomes "good day". A second call
    // in the same dictation has already returned above.
    m_Appended = true;
    if (auto* field = inputField.get())
        field->SetText(field->text() + text);
}

// An id without a text empties its label instead of leaving the previous words.
void AudioInputPanle::SetLabels(const char* titleId, const char* buttonId) {
    auto& texts = LauguageMgr::GetInstance();
    if (auto* t = title.get())
        t->SetText(texts.ShowText(titleId).value_or(""));
    if (auto* t = recordLabel.get())
        t->SetText(texts.ShowText(buttonId).value_or(""));
}

void AudioInputPanle::OpenVoicePanel() {
    auto* permission = ZAVUserPermission::instance();
    // Without a permission object the panel opens at once; StartRecord still makes its own request
    // through PermissionManager.
    if (!permission || permission->CheckRecordPermission()) {
        InitRecordPanel();
        return;
    }
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    callbacks->granted.Add(this, [this](std::string) { InitRecordPanel(); });
    // A refusal is only logged, and the panel stays as it was.
    callbacks->denied.Add(this, [](std::string) { engine::Log::Error("拒绝授权"); });
    callbacks->deniedForGood.Add(this, [](std::string) { engine::Log::Error("不再提示授权"); });
    permission->RequestRecordPermission(callbacks);
}

void AudioInputPanle::InitRecordPanel() {
    if (auto* o = bottomPanel.get())
        o->SetActive(true);
    // StartRecord hides this button again once recording begins, so it stays visible only while
    // the permission is still being asked for.
    ShowReRecord(true);
    if (auto* b = microphoneButton.get())
        b->sceneObject()->SetActive(false);
    if (auto* m = m_ImeManager.get())
        m->Hide();
    StartRecord();
}

void AudioInputPanle::StartRecord() {
    engine::Ref<AudioInputPanle> self(this);
    // A true result means the question is still open, so nothing changes yet. An answer of 1
    // queues StartRecord again with a delay of 0.1, which goes through this same check; other
    // answers start nothing.
    bool asking = PermissionManager::RequestPermission(ZAVUserPermission::kRecordAudio, [self](int answer) {
        if (self && answer == 1)
            self->Invoke(
                "StartRecord",
                [self] {
                    if (self)
                        self->StartRecord();
                },
                0.1);
    });
    if (asking)
        return;
    ShowReRecord(false);
    SetLabels(kTitleStop, kButtonStop);
    // Both flags are set before StartMic, so a text or an error that arrives during that call is
    // handled as part of this dictation.
    m_Recording = true;
    m_Appended = false;
    if (auto* audio = m_Audio.get())
        audio->StartMic();
}

// Also runs when nothing is being recorded, for example when the user goes straight to the
// keyboard, so StopMicInput can be called without a running dictation.
void AudioInputPanle::StopRecord() {
    SetLabels(kTitleStart, kButtonStart);
    if (auto* audio = m_Audio.get())
        audio->StopMicInput();
    m_Recording = false;
}

void AudioInputPanle::OpenKeyBoardInputPanel() {
    StopRecord();
    if (auto* field = inputField.get())
        field->ShowKeyBoard();
    sceneObject()->SetActive(false);
}

// Records again while the labels stay those of the idle panel.
void AudioInputPanle::ReRecordClickEvent() {
    m_Recording = false;
    m_Appended = false;
    if (auto* audio = m_Audio.get())
        audio->StartMic();
    SetLabels(kTitleStart, kButtonStart);
    // Unlike StartRecord, this empties the field, so the new text replaces the old one instead of
    // following it.
    if (auto* field = inputField.get())
        field->SetText(std::string());
}

} // namespace vr

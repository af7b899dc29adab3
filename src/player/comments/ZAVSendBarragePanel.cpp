/*
 * Takes a short comment, typed or dictated, and hands it to sendResault when the send button is
 * pressed. Typing and speech write to the same input field, and one check decides after a change
 * whether the text may be sent and whether it must be cut. Starting a dictation remembers the text
 * already there, results are shown behind it, and stopping returns the voice part to idle.
 * Stopping also serves as the reset when the form is shown or hidden. Sending is off while a
 * dictation runs.
 */
#include "player/comments/ZAVSendBarragePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/scene/GameRoot.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/input/ZAVInputFieldHander.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVSendBarragePanel)

namespace {
// Channels run from 0 to 1: 34 / 255.0f is about 0.133. The divisor must stay a float, as integer
// division would give 0.
constexpr engine::Color kRecordingBg{1, 1, 1, 13 / 255.0f};
constexpr engine::Color kIdleRecordBg{1, 34 / 255.0f, 109 / 255.0f, 1};
constexpr engine::Color kSendOn{1, 34 / 255.0f, 109 / 255.0f, 1};
constexpr engine::Color kSendOff{1, 1, 1, 26 / 255.0f};
constexpr engine::Color kReVoiceDim{1, 1, 1, 102 / 255.0f};

// True for an empty string as well. The bytes are taken as unsigned char because isspace is
// undefined for negative values, which UTF-8 bytes can be as plain char.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The first count UTF-16 units, never half a character; none when the text is not longer.
std::optional<std::string> CutToUnits(const std::string& text, size_t count) {
    // Counts UTF-16 units, not bytes or characters. With a count of 35, 34 letters and an emoji of
    // two units make 36, and the cut leaves the 34 letters.
    if (TextExtension::Utf16Length(text) <= count)
        return std::nullopt;
    return TextExtension::Utf16Prefix(text, count);
}

// A key without a text gives an empty label.
std::string Localised(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or("");
}
} // namespace

void ZAVSendBarragePanel::Describe(engine::TypeBuilder<ZAVSendBarragePanel>& b) {
    using P = ZAVSendBarragePanel;
    b.Field("SendButton", &P::SendButton)
        .Field("CloseButton", &P::CloseButton)
        .Field("ReVoiceButton", &P::ReVoiceButton)
        .Field("VoiceIconButton", &P::VoiceIconButton)
        .Field("CloseVoiceInputButton", &P::CloseVoiceInputButton)
        .Field("GetVoiceButton", &P::GetVoiceButton)
        .Field("GetVoiceButtonBg", &P::GetVoiceButtonBg)
        .Field("SendBarrageBg", &P::SendBarrageBg)
        .Field("GetVoiceButtonText", &P::GetVoiceButtonText)
        .Field("VoiceText", &P::VoiceText)
        .Field("ReVoceButtonText", &P::ReVoceButtonText)
        .Field("InputField_", &P::InputField_)
        .Field("VoiceImage", &P::VoiceImage)
        .Field("VoiceInputContainer", &P::VoiceInputContainer)
        .Field("Content", &P::Content)
        .Field("characterLimit", &P::characterLimit);
}

void ZAVSendBarragePanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    // A manager that is already set is kept; otherwise the one on this object is used, and it may
    // be absent.
    if (!ZavAudioInputManager)
        ZavAudioInputManager = engine::Ref<ZAVAudioInputManager>(GetComponent<ZAVAudioInputManager>());
}

void ZAVSendBarragePanel::Start() {
    if (auto* root = GameRoot::Instance())
        if (auto* o = root->Find("ImeManager"))
            ImeManager_ = engine::Ref<ImeManager>(o->GetComponent<ImeManager>());
    // The field's handler hands it to the in-VR keyboard, where the scene has one.
    if (auto* field = InputField_.get())
        if (auto* handler = field->sceneObject()->GetComponent<ZAVInputFieldHander>()) {
            // Only gaps are filled, so a manager or keyboard already given to the handler stays.
            if (!handler->mManager)
                handler->mManager = ImeManager_;
            if (!handler->kbd)
                if (auto* o = engine::SceneObject::Find("KeyBoard-LAYOUT"))
                    handler->kbd = engine::Ref<ImeDelegateImpl_kbd>(o->GetComponent<ImeDelegateImpl_kbd>());
        }

    // The audio callbacks hold this reference instead of a bare pointer and test it first, as they
    // may be called after the panel is gone.
    engine::Ref<ZAVSendBarragePanel> self(this);
    if (auto* audio = ZavAudioInputManager.get()) {
        // Results come as the text so far, growing; the dictation goes on until the user stops it or the
        // service sends its final text.
        audio->onAudioMessage = [self](const std::string& words) {
            // Words that arrive after the dictation has stopped are ignored, so they cannot
            // overwrite what the user has typed since.
            if (self && self->IsClickGetVoiceButton)
                self->ShowDictated(words);
        };
        // An error ends the dictation as the user's own stop would; the words shown so far stay in
        // the field.
        audio->onErrore = [self](const std::string&) {
            if (self)
                self->StopRecordVoice();
        };
        audio->onFinish = [self](const std::string& words) {
            if (!self)
                return;
            // The final text must be shown before StopRecordVoice clears the flag. An empty final
            // text leaves the last partial result standing.
            if (self->IsClickGetVoiceButton && !words.empty())
                self->ShowDictated(words);
            self->StopRecordVoice();
        };
    }
    if (auto* field = InputField_.get())
        field->onValueChanged.Add(this, [this](std::string) { ChangeSendButtonBg(); });
    // Gives the send button its first state without waiting for a change of the text.
    ChangeSendButtonBg();

    auto bind = [this](engine::SceneObject* o, void (ZAVSendBarragePanel::*action)()) {
        EventTriggerListener::BindClick(o, this, [this, action] { (this->*action)(); });
    };
    bind(SendButton.get(), &ZAVSendBarragePanel::OnClickSendButton);
    bind(CloseButton.get(), &ZAVSendBarragePanel::OnClickClose);
    bind(CloseVoiceInputButton.get(), &ZAVSendBarragePanel::CloseVoiceInputContainer);
    bind(VoiceIconButton.get(), &ZAVSendBarragePanel::OpenVoiceInputContainer);
    bind(GetVoiceButton.get(), &ZAVSendBarragePanel::OnClickGetVoiceButton);
    bind(ReVoiceButton.get(), &ZAVSendBarragePanel::OnClickReVoiceButton);
}

// A missing field reads as empty text, which keeps sending off.
std::string ZAVSendBarragePanel::text() const {
    auto* field = InputField_.get();
    return field ? field->text() : std::string();
}

void ZAVSendBarragePanel::SetText(const std::string& value) {
    if (auto* field = InputField_.get())
        field->SetText(value);
}

// Each showing begins with an empty field and no dictation, and with the voice part opened if the
// permission step lets it through.
void ZAVSendBarragePanel::Display() {
    BaseUIForm::Display();
    SetText(std::string());
    if (auto* field = InputField_.get())
        field->SetCharacterLimit(characterLimit);
    // the idle labels of the voice part
    StopRecordVoice();
    OpenVoiceInputContainer();
}

// Without this a dictation would go on behind the hidden form.
void ZAVSendBarragePanel::Hiding() {
    BaseUIForm::Hiding();
    StopRecordVoice();
}

// Opens (1) or closes (0) the voice part by scaling its height.
void ZAVSendBarragePanel::ScaleVoiceContainer(float to) {
    auto* container = VoiceInputContainer.get();
    if (!container)
        return;
    // Ends a scaling still under way; otherwise a quick open and close would leave two tweens
    // pulling at the same scale.
    m_containerTween.Kill();
    // The tween can outlast the content object, so it holds a checked reference. The layout is
    // rebuilt as the scale changes, so the surrounding content follows it.
    engine::Ref<engine::SceneObject> content = Content;
    m_containerTween = engine::Tweens::ScaleY(container->transform(), to, 1).OnUpdate([content] {
        if (auto* c = content.get())
            if (auto* rt = engine::RectTransform::Of(c))
                engine::LayoutSystem::ForceRebuild(*rt);
    });
}

// May run twice for one tap. While the permission is being asked for, the first run returns
// without opening; an answer of 1 calls the method again after 0.1 s, and with nothing left to ask
// it opens. Another answer leaves the voice part as it was.
void ZAVSendBarragePanel::OpenVoiceInputContainer() {
    engine::Ref<ZAVSendBarragePanel> self(this);
    bool asking = PermissionManager::RequestPermission(kRecordAudio, [self](int answer) {
        if (self && answer == 1)
            self->Invoke(
                "OpenVoiceInputContainer",
                [self] {
                    // Checked again because the panel may have gone during the delay.
                    if (self)
                        self->OpenVoiceInputContainer();
                },
                0.1);
    });
    if (asking)
        return;
    // The voice icon and the re-voice button take turns: the icon shows while the voice part is
    // closed, the other while it is open.
    if (auto* o = VoiceIconButton.get())
        o->SetActive(false);
    if (auto* o = ReVoiceButton.get())
        o->SetActive(true);
    ScaleVoiceContainer(1);
}

void ZAVSendBarragePanel::CloseVoiceInputContainer() {
    if (auto* o = VoiceIconButton.get())
        o->SetActive(true);
    if (auto* o = ReVoiceButton.get())
        o->SetActive(false);
    ScaleVoiceContainer(0);
    // Closing the voice part also ends a dictation; only then is the keyboard brought up, and only
    // if the field's handler has its manager.
    StopRecordVoice();
    if (auto* field = InputField_.get())
        if (auto* handler = field->sceneObject()->GetComponent<ZAVInputFieldHander>())
            if (handler->mManager)
                handler->Show();
}

// Starts a dictation, or stops the one that is running.
void ZAVSendBarragePanel::OnClickGetVoiceButton() {
    if (IsClickGetVoiceButton) {
        StopRecordVoice();
        return;
    }
    engine::Ref<ZAVSendBarragePanel> self(this);
    bool asking = PermissionManager::RequestPermission(kRecordAudio, [self](int answer) {
        if (self && answer == 1)
            self->Invoke(
                "StartRecordVoice",
                [self] {
                    // Starts recording directly rather than repeating the click, which would stop
                    // a dictation begun in the meantime.
                    if (self)
                        self->StartRecordVoice();
                },
                0.1);
    });
    if (asking)
        return;
    StartRecordVoice();
    ChangeSendButtonBg();
}

void ZAVSendBarragePanel::StartRecordVoice() {
    if (auto* bg = GetVoiceButtonBg.get())
        bg->color = kRecordingBg;
    if (auto* t = GetVoiceButtonText.get())
        t->SetText(Localised("voice_button_stop"));
    if (auto* t = VoiceText.get())
        t->SetText(Localised("voice_title_stop"));
    // StopRecordVoice only pauses the pulse, so a later dictation resumes it. It is built the
    // first time: the picture widens to 1.2, returns to 1.0 and repeats without end.
    if (VoiceSequence.IsActive()) {
        VoiceSequence.Play();
    } else if (auto* image = VoiceImage.get()) {
        engine::Transform& t = image->transform();
        VoiceSequence = engine::Sequence::Create();
        VoiceSequence.Append(engine::Tweens::ScaleX(t, 1.2f, 1))
            .Append(engine::Tweens::ScaleX(t, 1.0f, 1))
            .SetLoops(-1)
            .SetTarget(image);
    }
    // The text and the flag must be set before the microphone starts: results are placed behind
    // this text, and are thrown away while the flag is off.
    m_beforeDictation = text();
    IsClickGetVoiceButton = true;
    if (auto* audio = ZavAudioInputManager.get())
        audio->StartMic();
    if (auto* t = ReVoceButtonText.get())
        t->color = kReVoiceDim;
    ChangeSendButtonBg();
}

// Puts the whole result behind the remembered text instead of adding to what is shown. With "Hi "
// in the field, the results "good" and "good day" give "Hi good" and then "Hi good day", with no
// word doubled.
void ZAVSendBarragePanel::ShowDictated(const std::string& words) {
    SetText(m_beforeDictation + words);
}

// Also runs when nothing is being recorded, from Display and Hiding for instance, so each step
// here must bear being repeated.
void ZAVSendBarragePanel::StopRecordVoice() {
    if (auto* t = GetVoiceButtonText.get())
        t->SetText(Localised("voice_button_start"));
    if (auto* t = VoiceText.get())
        t->SetText(Localised("voice_title_start"));
    if (auto* bg = GetVoiceButtonBg.get())
        bg->color = kIdleRecordBg;
    if (VoiceSequence.IsActive())
        VoiceSequence.Pause();
    // Cleared before the microphone stops, so a result that stopping brings out is not shown, and
    // before ChangeSendButtonBg, which reads it.
    IsClickGetVoiceButton = false;
    if (auto* audio = ZavAudioInputManager.get())
        audio->StopMicInput();
    if (auto* t = ReVoceButtonText.get())
        t->color = engine::Color::White();
    ChangeSendButtonBg();
}

// Throws the text away and dictates afresh; ignored while a dictation is running, when its label
// is dimmed.
void ZAVSendBarragePanel::OnClickReVoiceButton() {
    if (IsClickGetVoiceButton)
        return;
    // Must come before StartRecordVoice, which remembers the field's text; the new words would
    // otherwise follow the old ones.
    SetText(std::string());
    StartRecordVoice();
}

// Keeps the send state, its colour and the length limit in step with the field. Text can be sent
// when no dictation runs and it holds more than white space.
void ZAVSendBarragePanel::ChangeSendButtonBg() {
    std::string value = text();
    IsCanSendBarrage = !IsClickGetVoiceButton && !value.empty() && !Blank(value);
    if (auto* bg = SendBarrageBg.get())
        bg->color = IsCanSendBarrage ? kSendOn : kSendOff;
    // Writing the cut text can raise the field's change event and lead back here; the flag stops
    // that inner call from cutting again.
    if (m_cutting)
        return;
    if (auto cut = CutToUnits(value, kMaxUnits)) {
        m_cutting = true;
        SetText(*cut);
        m_cutting = false;
        // Judges the text again after the cut, since what is kept may be only spaces even if the
        // whole was not. This ends after one more pass, because the cut text no longer exceeds the
        // limit.
        ChangeSendButtonBg();
    }
}

// Relies on the state ChangeSendButtonBg left, so blank text or a running dictation makes the
// click do nothing. With no sendResault set, the form still closes and the text is dropped.
void ZAVSendBarragePanel::OnClickSendButton() {
    if (!IsCanSendBarrage)
        return;
    std::string value = text();
    if (sendResault)
        sendResault(value);
    CloseUIForm();
}

// Closing by this button is recorded as an unsent comment, which OnClickSendButton does not do.
void ZAVSendBarragePanel::OnClickClose() {
    CloseUIForm();
    EventDotManager::main().DotVideo(EventDot::bulletchat, {"unsent"});
}

} // namespace vr

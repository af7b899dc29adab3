/*
 * Turns dictated or typed text into one bullet comment and hands it to the bullet-comment view.
 * The label is where both ways of input end up, and sending reads it back from there, so it is the
 * state the form and its text handler share. The microphone button leads through the permission
 * check to the dictation panel, where isRecording decides whether the record button starts or
 * stops, and the speech callbacks fill the label. Sending and closing both stop the microphone,
 * hide the keyboard and dispatch the event that restores the playing state.
 */
#include "player/comments/SendBulletChatPanelController.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"
#include "platform/Permissions.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/comments/ZAVDanMuNewMgr.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/permissions/ZAVUserPermission.h"
#include "shell/scene/GameRoot.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(SendBulletChatPanelController)
ENGINE_COMPONENT(SendBulletChatTextHandler)

void SendBulletChatPanelController::Describe(engine::TypeBuilder<SendBulletChatPanelController>& b) {
    // The keyboard manager and the speech input are not among these fields: Awake looks them up.
    b.Field("microphoneBtn", &SendBulletChatPanelController::microphoneBtn)
        .Field("closeBtn", &SendBulletChatPanelController::closeBtn)
        .Field("reRecordBtn", &SendBulletChatPanelController::reRecordBtn)
        .Field("rerecordImgSelected", &SendBulletChatPanelController::rerecordImgSelected)
        .Field("rerecordImgUnselected", &SendBulletChatPanelController::rerecordImgUnselected)
        .Field("sendBulletChat", &SendBulletChatPanelController::sendBulletChat)
        .Field("bottomPanel", &SendBulletChatPanelController::bottomPanel)
        .Field("bottomPanelTitle", &SendBulletChatPanelController::bottomPanelTitle)
        .Field("recordBtn", &SendBulletChatPanelController::recordBtn)
        .Field("stopRecordImg", &SendBulletChatPanelController::stopRecordImg)
        .Field("startRecordImg", &SendBulletChatPanelController::startRecordImg)
        .Field("recordOutputText", &SendBulletChatPanelController::recordOutputText)
        .Field("inputField", &SendBulletChatPanelController::inputField);
}

void SendBulletChatPanelController::Awake() {
    // The label shows what was said or typed as it stands, and that text is what is sent.
    if (auto* t = recordOutputText.get()) {
        // With rich text on, a comment containing markup would be drawn as styling instead of the
        // characters that get sent.
        t->supportRichText = false;
        // Must be read before anything writes to the label: the send handler compares against this
        // hint to tell an untouched label from a real comment.
        m_placeholder = t->text();
    }
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    if (auto* root = GameRoot::Instance())
        if (auto* o = root->Find("ImeManager"))
            mManager = o->GetComponent<ImeManager>();
    // An input assigned beforehand wins; the one on this object is only the fallback. It may still
    // be null, so each use checks it.
    if (!audioInput)
        audioInput = engine::Ref<ZAVAudioInputManager>(GetComponent<ZAVAudioInputManager>());
}

// Wires the speech callbacks and the buttons, then sets the opening look: microphone button shown,
// dictation panel and re-record button hidden, keyboard away.
void SendBulletChatPanelController::Start() {
    if (auto* audio = audioInput.get()) {
        // The callbacks are stored in the speech input, which may call them after this form is
        // gone, so they hold a reference they can test rather than a bare this.
        engine::Ref<SendBulletChatPanelController> self(this);
        // Each message replaces the text of the label and the input field instead of adding to it,
        // so the last message is what stays.
        audio->onAudioMessage = [self](const std::string& m) {
            if (!self)
                return;
            self->SetPicture(self->reRecordBtn.get(), self->rerecordImgSelected);
            if (auto* t = self->recordOutputText.get())
                t->SetText(m);
            self->SetInputText(m);
        };
        audio->onErrore = [self](const std::string& reason) {
            if (!self)
                return;
            self->SetPicture(self->reRecordBtn.get(), self->rerecordImgSelected);
            if (auto* t = self->recordOutputText.get())
                t->SetText(reason);
        };
        // The recording is over: the record button offers a new one at its next press.
        audio->onFinish = [self](const std::string&) {
            if (!self)
                return;
            self->SetPicture(self->reRecordBtn.get(), self->rerecordImgSelected);
            self->SetPicture(self->recordBtn.get(), self->startRecordImg);
            self->SetTitle(kTapTitle);
            // Needed when the recording ends by itself: without it the flag would still say
            // "running", and the next press would stop a recording that is already over.
            self->isRecording = true;
        };
    }
    // Skips buttons that are not assigned. The member pointer is captured by value because the
    // click comes long after this lambda has gone out of scope.
    auto bind = [this](const engine::Ref<engine::SceneObject>& o,
                       void (SendBulletChatPanelController::*action)()) {
        if (o)
            EventTriggerListener::BindClick(o.get(), this, [this, action] { (this->*action)(); });
    };
    bind(recordBtn, &SendBulletChatPanelController::StartRecord);
    if (microphoneBtn)
        EventTriggerListener::BindClick(microphoneBtn.get(), this, [this] {
            // Without a permission service the microphone counts as allowed and the dictation
            // panel opens straight away.
            auto* permission = ZAVUserPermission::instance();
            if (!permission || permission->CheckRecordPermission()) {
                InitRecordPanel();
                return;
            }
            // Shared ownership, because the user's answer can arrive after this click handler has
            // returned.
            auto callbacks = std::make_shared<platform::PermissionCallbacks>();
            callbacks->granted.Add(this, [this](std::string) { InitRecordPanel(); });
            callbacks->denied.Add(
                this, [](std::string) { engine::Log::Error("[BulletChat]: the microphone was refused"); });
            callbacks->deniedForGood.Add(this, [](std::string) {
                engine::Log::Error("[BulletChat]: the microphone was refused for good");
            });
            permission->RequestRecordPermission(callbacks);
        });
    bind(reRecordBtn, &SendBulletChatPanelController::ReRecordClickEvent);
    bind(sendBulletChat, &SendBulletChatPanelController::SendBulletChatClickEvent);
    bind(closeBtn, &SendBulletChatPanelController::Close);
    if (microphoneBtn)
        microphoneBtn->SetActive(true);
    if (reRecordBtn)
        reRecordBtn->SetActive(false);
    if (bottomPanel)
        bottomPanel->SetActive(false);
    HideKeyboard();
}

// Does nothing for a null object or one without a RawImage, so callers can pass unassigned buttons
// straight in.
void SendBulletChatPanelController::SetPicture(engine::SceneObject* object, const std::string& picture) {
    if (auto* image = object ? object->GetComponent<engine::RawImage>() : nullptr)
        image->texture = engine::Resources::LoadTexture(picture);
}

// Writes only the input field; the label, which is what gets sent, is set separately by the
// callers.
void SendBulletChatPanelController::SetInputText(const std::string& text) {
    if (auto* field = inputField ? inputField->GetComponent<ZAVInputField>() : nullptr)
        field->SetText(text);
}

void SendBulletChatPanelController::SetTitle(const char* text) {
    if (auto* t = bottomPanelTitle.get())
        t->SetText(text);
}

void SendBulletChatPanelController::HideKeyboard() {
    if (auto* m = mManager.get())
        m->Hide();
}

// Swaps the microphone button for the dictation panel and begins recording at once, so the user
// needs no second press.
void SendBulletChatPanelController::InitRecordPanel() {
    if (bottomPanel)
        bottomPanel->SetActive(true);
    if (reRecordBtn)
        reRecordBtn->SetActive(true);
    if (microphoneBtn)
        microphoneBtn->SetActive(false);
    HideKeyboard();
    // StartRecord is a toggle; the flag is forced to true so that this call takes its starting
    // branch whatever state an earlier recording left behind.
    isRecording = true;
    StartRecord();
}

// One button for both directions: with isRecording true a press starts the microphone and sets the
// flag to false, and the next press finds false, stops it and sets true again. The flag therefore
// names what the next press does, not what is happening now.
void SendBulletChatPanelController::StartRecord() {
    auto* permission = ZAVUserPermission::instance();
    // The record button is bound directly to this method, so permission is checked here as well as
    // behind the microphone button. A plain refusal closes the form; a permanent one is only
    // logged.
    if (permission && !permission->CheckRecordPermission()) {
        auto callbacks = std::make_shared<platform::PermissionCallbacks>();
        callbacks->denied.Add(this, [this](std::string) { Close(); });
        callbacks->deniedForGood.Add(this, [](std::string) {
            engine::Log::Error("[BulletChat]: the microphone was refused for good");
        });
        permission->RequestRecordPermission(callbacks);
        return;
    }
    ZAVAudioInputManager* audio = audioInput.get();
    if (isRecording) {
        SetPicture(reRecordBtn.get(), rerecordImgUnselected);
        isRecording = false;
        SetTitle(kSpeakTitle);
        SetPicture(recordBtn.get(), stopRecordImg);
        if (audio)
            audio->StartMic();
        // Empties the input field for the new recording; the label keeps its text until a message
        // arrives.
        SetInputText({});
    } else {
        SetTitle(kTapTitle);
        SetPicture(recordBtn.get(), startRecordImg);
        isRecording = true;
        if (audio)
            audio->StopMicInput();
    }
}

// Starts afresh whatever the toggle says, and drops the text taken so far from both the label and
// the input field.
void SendBulletChatPanelController::ReRecordClickEvent() {
    // Marks a recording as running, so the next press of the record button stops it.
    isRecording = false;
    if (auto* audio = audioInput.get())
        audio->StartMic();
    SetTitle(kSpeakTitle);
    if (auto* t = recordOutputText.get())
        t->SetText({});
    SetPicture(recordBtn.get(), stopRecordImg);
    SetInputText({});
}

void SendBulletChatPanelController::SendBulletChatClickEvent() {
    // The label is the source, not the input field, since typed text reaches the label too.
    const std::string text = recordOutputText ? recordOutputText->text() : std::string();
    // the label's hint, never pressed away, is not a comment
    if (text.find_first_not_of(" \t\r\n") == std::string::npos || text == m_placeholder) {
        ZAVToastPanel::Show(kEmptyText);
        return;
    }
    // The cast gives null when the view is not there or is of another type. The text is cut to
    // kMaxTextUnits UTF-16 units, not bytes or characters; a character outside the basic plane
    // takes two of them.
    UIManager* ui = UIManager::GetInstance();
    if (auto* view = ui ? dynamic_cast<ZAVDanMuNewControl*>(
                              ui->GetBaseUIFormWithName(PanelName::ZAV_DANMU_NEW_CHAT_PANEL))
                        : nullptr)
        view->SendMsg(TextExtension::Utf16Prefix(text, DanMuFunc::ZAVDanMuNewMgr::kMaxTextUnits), nullptr);
    if (auto* audio = audioInput.get())
        audio->StopMicInput();
    HideKeyboard();
    if (ui)
        ui->CloseUIForms(PanelName::ZAV_BULLET_CHAT_PANEL);
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
}

// Unlike sending, this also destroys the form after closing it.
void SendBulletChatPanelController::Close() {
    if (auto* audio = audioInput.get())
        audio->StopMicInput();
    HideKeyboard();
    if (UIManager* ui = UIManager::GetInstance()) {
        ui->CloseUIForms(PanelName::ZAV_BULLET_CHAT_PANEL);
        // From here on no member may be used, as the form may be gone; the dispatch below needs
        // only shared objects and constants.
        ui->DestoryUIForm(PanelName::ZAV_BULLET_CHAT_PANEL);
    }
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
}

// The label's text handler.

void SendBulletChatTextHandler::Describe(engine::TypeBuilder<SendBulletChatTextHandler>& b) {
    b.Field("mInputType", &SendBulletChatTextHandler::mInputType)
        .Field("mTextType", &SendBulletChatTextHandler::mTextType)
        .Field("mtext", &SendBulletChatTextHandler::mtext)
        .Field("bottomPanel", &SendBulletChatTextHandler::bottomPanel)
        .Field("microphoneBtn", &SendBulletChatTextHandler::microphoneBtn)
        .Field("reRecordBtn", &SendBulletChatTextHandler::reRecordBtn);
}

// Looks up the keyboard parts by object name; if a name is not found the reference stays empty and
// the handlers skip that step.
void SendBulletChatTextHandler::Awake() {
    if (auto* o = engine::SceneObject::Find("ImeManager"))
        mManager = o->GetComponent<ImeManager>();
    if (auto* o = engine::SceneObject::Find("KeyBoard-LAYOUT"))
        kbd = o->GetComponent<ImeDelegateImpl_kbd>();
    if (!mtext)
        mtext = engine::Ref<engine::Text>(GetComponent<engine::Text>());
}

// Clears the label on the first press only. The optional is filled even when the label was empty,
// so that press counts too; after it, a text such as "abc" typed earlier survives another press
// and can be continued.
void SendBulletChatTextHandler::OnPointerDown(const engine::PointerEvent&) {
    if (cacheText)
        return;
    cacheText = mtext ? mtext->text() : std::string();
    if (mtext)
        mtext->SetText({});
}

void SendBulletChatTextHandler::OnPointerUp(const engine::PointerEvent& e) {
    // The keyboard gets its target before it is shown, so the first key already goes to this
    // label.
    if (mtext && kbd)
        kbd->mText = mtext;
    engine::Log::Info("[BulletChat]: the label was pressed at " + std::to_string(e.position.x) + "," +
                      std::to_string(e.position.y));
    if (auto* m = mManager.get())
        m->Show(mInputType, mTextType);
    // Typing takes over from dictation: the panel goes away and the microphone button returns in
    // place of the re-record button.
    if (bottomPanel) {
        if (microphoneBtn)
            microphoneBtn->SetActive(true);
        bottomPanel->SetActive(false);
        if (reRecordBtn)
            reRecordBtn->SetActive(false);
    }
}

// Puts the buttons back to the form's opening look, with the microphone offered and re-recording
// hidden.
void SendBulletChatTextHandler::OnDeselect(const engine::UiEvent&) {
    if (auto* m = mManager.get())
        m->Hide();
    if (microphoneBtn)
        microphoneBtn->SetActive(true);
    if (reRecordBtn)
        reRecordBtn->SetActive(false);
}

} // namespace vr

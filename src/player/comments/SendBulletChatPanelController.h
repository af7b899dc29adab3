// The older bullet-comment send form: dictation into its label (or typing there with the in-VR keyboard,
// through the label's text handler), sent through the bullet-comment view; closing destroys it.
#pragma once

#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vr {

class ImeManager;
class ImeDelegateImpl_kbd;
class ZAVAudioInputManager;
class ZAVDanMuControl;

class SendBulletChatPanelController final : public BaseUIForm {
public:
    static constexpr const char* kEmptyText = "弹幕消息不能为空";
    static constexpr const char* kSpeakTitle = "请说出你要发的内容";
    static constexpr const char* kTapTitle = "点击下方按钮开始收音";

    engine::Ref<ImeManager> mManager;
    engine::Ref<engine::SceneObject> microphoneBtn;
    engine::Ref<engine::SceneObject> closeBtn;
    engine::Ref<engine::SceneObject> reRecordBtn;
    std::string rerecordImgSelected{"barrage_icon_selected"};
    std::string rerecordImgUnselected{"barrage_icon_no_selected"};
    engine::Ref<engine::SceneObject> sendBulletChat;
    engine::Ref<engine::SceneObject> bottomPanel;
    engine::Ref<engine::Text> bottomPanelTitle;
    engine::Ref<engine::SceneObject> recordBtn;
    std::string stopRecordImg{"pause_icon"};
    std::string startRecordImg{"play_menu_mic"};
    // True when the next press of the record button starts a recording.
    bool isRecording{false};
    engine::Ref<engine::Text> recordOutputText;
    engine::Ref<ZAVAudioInputManager> audioInput;
    engine::Ref<ZAVDanMuControl> DanMuControl;
    engine::Ref<engine::SceneObject> inputField;

    void InitRecordPanel();
    void StartRecord();
    void ReRecordClickEvent();
    void SendBulletChatClickEvent();
    void Close();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<SendBulletChatPanelController>& b);

private:
    void SetPicture(engine::SceneObject* object, const std::string& picture);
    void SetInputText(const std::string& text);
    void SetTitle(const char* text);
    void HideKeyboard();

    std::string m_placeholder;
};

// Beside the older form's label: a press clears its placeholder once, letting go hands the label to the
// in-VR keyboard; leaving it puts the keyboard away.
class SendBulletChatTextHandler final : public engine::Component,
                                        public engine::PointerDownHandler,
                                        public engine::PointerUpHandler,
                                        public engine::DeselectHandler {
public:
    engine::Ref<ImeManager> mManager;
    int32_t mInputType{1};
    int32_t mTextType{0};
    engine::Ref<engine::Text> mtext;
    engine::Ref<ImeDelegateImpl_kbd> kbd;
    std::optional<std::string> cacheText;
    engine::Ref<engine::SceneObject> bottomPanel;
    engine::Ref<engine::SceneObject> microphoneBtn;
    engine::Ref<engine::SceneObject> reRecordBtn;

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnDeselect(const engine::UiEvent& e) override;

    static void Describe(engine::TypeBuilder<SendBulletChatTextHandler>& b);
};

} // namespace vr

// Sits beside a ZAVInputField and says how its text is entered: through the system keyboard, through
// the in-VR keyboard (which it hands the field to), or by voice (it opens the voice panel once the
// microphone may be used).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

class ImeManager;
class ImeDelegateImpl_kbd;
class ZAVInputField;

class ZAVInputFieldHander : public engine::Component,
                            public engine::PointerDownHandler,
                            public engine::PointerUpHandler {
public:
    using UpHandler = std::function<void()>;

    engine::Ref<ImeManager> mManager;
    int32_t mInputType{1};
    int32_t mTextType{0};
    engine::Ref<ZAVInputField> inputField;
    bool DefaultVoiceInput{false};
    engine::Ref<ImeDelegateImpl_kbd> kbd;
    engine::Ref<engine::SceneObject> VoiceInputPanel;
    std::string cacheText;
    UpHandler upHand;

    // False only for a voice field that has its voice panel.
    bool useKeyBoardInput() const;
    bool isKeyBoardForCurrentInput() const;
    bool isKeycodeInputing() const;
    // Makes this field the in-VR keyboard's and selects it.
    void Show();
    void TempShowKeyboard();
    // The field leaves the in-VR keyboard (the keyboard went away, or the pointer left it).
    void OnDeselect();

    // Release, then press, as the variants override them.
    virtual void OnRelease(const engine::PointerEvent& e);
    virtual void OnPress(const engine::PointerEvent& e);
    void OnPointerDown(const engine::PointerEvent& e) final { OnPress(e); }
    void OnPointerUp(const engine::PointerEvent& e) final { OnRelease(e); }

    void Awake() override;
    void OnDisable() override;

    // Instantiated where the manager and keyboard types are complete.
    template <typename B> static void DescribeHandler(B& b) {
        b.Field("mManager", &ZAVInputFieldHander::mManager)
            .Field("mInputType", &ZAVInputFieldHander::mInputType)
            .Field("mTextType", &ZAVInputFieldHander::mTextType)
            .Field("DefaultVoiceInput", &ZAVInputFieldHander::DefaultVoiceInput)
            .Field("kbd", &ZAVInputFieldHander::kbd)
            .Field("VoiceInputPanel", &ZAVInputFieldHander::VoiceInputPanel);
    }
    static void Describe(engine::TypeBuilder<ZAVInputFieldHander>& b);

private:
    // Detaches the current field from the in-VR keyboard and gives it this one.
    void TakeKeyboard(bool pressVoiceKey);
    void OpenVoicePanel();
};

} // namespace vr

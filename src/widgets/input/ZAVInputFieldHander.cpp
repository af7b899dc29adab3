/*
 * Pressing or showing a field makes its handler the manager's current one and points the shared
 * in-VR keyboard at its ZAVInputField. Ownership lives in two places, the manager's
 * currentInputHander and the keyboard's inputField, and the two are changed together here. With no
 * manager set, a press can only open the voice panel, after the microphone permission check, and
 * Show selects the field directly.
 */
#include "widgets/input/ZAVInputFieldHander.h"

#include "engine/ui/EventSystem.h"
#include "shell/permissions/ZAVUserPermission.h"
#include "shell/speech/AudioInputPanle.h"
#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(ZAVInputFieldHander)

void ZAVInputFieldHander::Describe(engine::TypeBuilder<ZAVInputFieldHander>& b) {
    DescribeHandler(b);
}

void ZAVInputFieldHander::Awake() {
    inputField = GetComponent<ZAVInputField>();
}

bool ZAVInputFieldHander::useKeyBoardInput() const {
    // Tests the panel as well, so a voice field without one still falls back to the keyboard.
    return !(DefaultVoiceInput && VoiceInputPanel);
}

bool ZAVInputFieldHander::isKeyBoardForCurrentInput() const {
    return mManager && mManager->currentInputHander.get() == this;
}

bool ZAVInputFieldHander::isKeycodeInputing() const {
    return isKeyBoardForCurrentInput() && mManager->mDelegate && mManager->mDelegate->getPointerOnKeyBoard();
}

// The caller must have checked mManager, which is used here without a test.
void ZAVInputFieldHander::TakeKeyboard(bool pressVoiceKey) {
    ImeManager* manager = mManager.get();
    if (auto* current = manager->currentInputHander.get()) {
        // The previous field is deselected before the keyboard is pointed at the new one, so its
        // deselection still runs against its own keyboard link.
        if (auto* field = current->inputField.get())
            field->OnDeselect(engine::UiEvent{engine::EventSystem::current()});
        manager->currentInputHander = nullptr;
    }
    if (auto* keyboard = kbd.get()) {
        keyboard->inputField = inputField;
        keyboard->CheckInputType();
        if (pressVoiceKey && DefaultVoiceInput)
            keyboard->OpenVoiceInput();
    }
    manager->currentInputHander = this;
}

void ZAVInputFieldHander::OpenVoicePanel() {
    auto* panelObject = VoiceInputPanel.get();
    if (!panelObject)
        return;
    panelObject->SetActive(true);
    if (auto* panel = panelObject->GetComponent<AudioInputPanle>())
        panel->OpenVoicePanel();
}

void ZAVInputFieldHander::OnPress(const engine::PointerEvent&) {
    if (auto* manager = mManager.get()) {
        // A repeated press on the current field skips the handover, which would otherwise deselect
        // the field itself, and just shows the keyboard again.
        if (manager->currentInputHander.get() != this) {
            TakeKeyboard(false);
            if (DefaultVoiceInput && VoiceInputPanel)
                VoiceInputPanel->SetActive(true);
        }
        manager->Show(mInputType, mTextType);
        return;
    }
    if (!DefaultVoiceInput || !VoiceInputPanel)
        return;
    auto* permission = ZAVUserPermission::instance();
    if (!permission)
        return;
    if (permission->CheckRecordPermission()) {
        OpenVoicePanel();
        return;
    }
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    // The answer may come after this press has ended, so opening the panel is left to the
    // callback; without a grant nothing opens.
    callbacks->granted.Add(this, [this](std::string) { OpenVoicePanel(); });
    permission->RequestRecordPermission(callbacks);
}

void ZAVInputFieldHander::OnRelease(const engine::PointerEvent&) {
    if (upHand)
        upHand();
}

void ZAVInputFieldHander::Show() {
    auto* field = inputField.get();
    ImeManager* manager = mManager.get();
    if (!manager) {
        if (field)
            field->OnSelect(engine::UiEvent{engine::EventSystem::current()});
        return;
    }
    // Passes true, so a voice field starts voice input on the keyboard; a press passes false and
    // does not.
    if (manager->currentInputHander.get() != this)
        TakeKeyboard(true);
    manager->Show(mInputType, mTextType);
    if (field)
        field->SelectInput();
}

void ZAVInputFieldHander::TempShowKeyboard() {
    if (auto* manager = mManager.get())
        manager->Show(mInputType, mTextType);
}

void ZAVInputFieldHander::OnDeselect() {
    ImeManager* manager = mManager.get();
    if (!manager)
        return;
    // Both links are cleared before the field hears of its deselection, so by then this handler is
    // no longer current.
    manager->currentInputHander = nullptr;
    if (auto* keyboard = kbd.get())
        keyboard->inputField = nullptr;
    manager->Hide();
    if (auto* field = inputField.get())
        field->OnDeselect(engine::UiEvent{engine::EventSystem::current()});
}

void ZAVInputFieldHander::OnDisable() {
    if (auto* panel = VoiceInputPanel.get())
        panel->SetActive(false);
    ImeManager* manager = mManager.get();
    // Only the current handler may clear the links; otherwise disabling one field would detach
    // another.
    if (manager && manager->currentInputHander.get() == this) {
        if (auto* keyboard = kbd.get())
            keyboard->inputField = nullptr;
        manager->currentInputHander = nullptr;
    }
    if (manager)
        manager->Hide();
}

} // namespace vr

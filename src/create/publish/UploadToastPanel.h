// The publish's progress toast: a message and a close button that the flow shows on a failure.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class UploadToastPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Text> msgText;
    engine::Ref<engine::Button> CloseBtn;

    void SetText(const std::string& text);
    void ShowCloseButton();
    void CloseSelfDelay(double seconds);
    void CloseSelf();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<UploadToastPanel>& b) {
        b.Field("msgText", &UploadToastPanel::msgText).Field("CloseBtn", &UploadToastPanel::CloseBtn);
    }
};

// The question whether to give the publish up.
class UploadCancelPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Button> CancelBtn;
    engine::Ref<engine::Button> EnterBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<UploadCancelPanel>& b) {
        b.Field("CancelBtn", &UploadCancelPanel::CancelBtn).Field("EnterBtn", &UploadCancelPanel::EnterBtn);
    }
};

} // namespace vr

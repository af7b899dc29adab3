// The confirmation: a text with sure and cancel buttons; either button runs its action and closes.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <string>

namespace vr {

// Holds a message, two buttons and one stored action for each button, and registers its three
// scene references with the type builder under their field names.
class ZAVToastViewPanel final : public BaseUIForm {
public:
    static void OpenToastViewWithText(const std::string& text, std::function<void()> success,
                                      std::function<void()> failure);

    std::function<void()> OnClickCancelHandler;
    std::function<void()> OnClickSureHandler;
    engine::Ref<engine::Text> Text_;
    engine::Ref<engine::SceneObject> CancelButton;
    engine::Ref<engine::SceneObject> SureButton;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVToastViewPanel>& b) {
        b.Field("Text_", &ZAVToastViewPanel::Text_)
            .Field("CancelButton", &ZAVToastViewPanel::CancelButton)
            .Field("SureButton", &ZAVToastViewPanel::SureButton);
    }

private:
    // Takes a pointer to member, so one function can serve both buttons: the caller passes the
    // address of either OnClickSureHandler or OnClickCancelHandler.
    void Answer(std::function<void()> ZAVToastViewPanel::*handler);
};

} // namespace vr

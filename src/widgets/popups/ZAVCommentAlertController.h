// The titled alert: a title, a description whose length sets the height, and confirm and close actions
// (which close the form themselves when they want it closed).
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <string>

namespace vr {

class ZAVCommentAlertController final : public BaseUIForm {
public:
    void RefreshView(const std::string& title, const std::string& description);
    void RefreshView(const std::string& title, const std::string& description,
                     const std::string& sureButtonTitle);
    void CustomSize(float width, float height);
    void ConfirmActionHandler();
    void CloseActionHandler();

    int minTextLength{24};
    float OtherHeight{150};
    float OneLineHeight{16};
    std::function<void()> ConfirmAction;
    std::function<void()> CloseAction;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Description;
    engine::Ref<engine::RectTransform> ContainerRectTransform;
    engine::Ref<engine::Text> SureButtonTitle;
    // The template's buttons for the two handlers.
    engine::Ref<engine::SceneObject> confirmButton;
    engine::Ref<engine::SceneObject> closeButton;

    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVCommentAlertController>& b) {
        b.Field("Title", &ZAVCommentAlertController::Title)
            .Field("Description", &ZAVCommentAlertController::Description)
            .Field("ContainerRectTransform", &ZAVCommentAlertController::ContainerRectTransform)
            .Field("SureButtonTitle", &ZAVCommentAlertController::SureButtonTitle)
            .Field("confirmButton", &ZAVCommentAlertController::confirmButton)
            .Field("closeButton", &ZAVCommentAlertController::closeButton);
    }
};

} // namespace vr

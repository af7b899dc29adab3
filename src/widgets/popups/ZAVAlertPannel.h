// An alert component that runs the chosen action and fades its object out.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace vr {

class ZAVAlertPannel final : public engine::Component {
public:
    void Config(std::string message, std::function<void()> sureAction, std::function<void()> cancelAction);
    void OnSureButtonClick();
    void OnCancelButtonClick();

    engine::Ref<engine::Text> label;
    std::string message;
    std::function<void()> sureAction;
    std::function<void()> cancelAction;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool shouldDismiss{false};
    // The template's buttons for the two answers.
    engine::Ref<engine::SceneObject> sureButton;
    engine::Ref<engine::SceneObject> cancelButton;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVAlertPannel>& b) {
        b.Field("label", &ZAVAlertPannel::label)
            .Field("message", &ZAVAlertPannel::message)
            .Field("sureButton", &ZAVAlertPannel::sureButton)
            .Field("cancelButton", &ZAVAlertPannel::cancelButton);
    }
};

} // namespace vr

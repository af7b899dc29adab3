/*
 * Shows a message with two answers, runs the action of the clicked one, then fades the object out
 * and destroys it. The click handlers only raise shouldDismiss; Update does the fading over the
 * following frames. Config may come before or after Start: it stores the message for Start to show
 * and also writes it at once when the label is set.
 */
#include "widgets/popups/ZAVAlertPannel.h"

#include "engine/core/Time.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(ZAVAlertPannel)

void ZAVAlertPannel::Config(std::string text, std::function<void()> sure, std::function<void()> cancel) {
    message = std::move(text);
    sureAction = std::move(sure);
    cancelAction = std::move(cancel);
    if (label)
        label->SetText(message);
}

void ZAVAlertPannel::Start() {
    if (label)
        label->SetText(message.empty() ? std::string("哈哈哈,这是一段测试文本") : message);
    canvasGroup = ZentraHelper::GetOrAddComponent<engine::CanvasGroup>(sceneObject());
    EventTriggerListener::BindClick(sureButton.get(), this, [this] { OnSureButtonClick(); });
    EventTriggerListener::BindClick(cancelButton.get(), this, [this] { OnCancelButtonClick(); });
}

void ZAVAlertPannel::OnSureButtonClick() {
    if (sureAction)
        sureAction();
    shouldDismiss = true;
}

void ZAVAlertPannel::OnCancelButtonClick() {
    if (cancelAction)
        cancelAction();
    shouldDismiss = true;
}

void ZAVAlertPannel::Update() {
    if (!shouldDismiss || !canvasGroup)
        return;
    // At 3 per second a full alpha of 1 is used up in about a third of a second.
    canvasGroup->alpha -= 3 * static_cast<float>(engine::Time::deltaTime());
    if (canvasGroup->alpha <= 0) {
        // Lowered along with the destruction, so a further Update returns early.
        shouldDismiss = false;
        engine::Destroy(sceneObject());
    }
}

} // namespace vr

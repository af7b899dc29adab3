/*
 * Fills a titled alert and forwards its two button clicks to replaceable actions. RefreshView
 * writes the texts and derives the container's height from the description, while CustomSize sets
 * width and height outright, so whichever is called last decides the height. Widget references may
 * be empty and are then skipped. The actions are looked up at the click, so they can be set or
 * changed after Start has bound the buttons.
 */
#include "widgets/popups/ZAVCommentAlertController.h"

#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommentAlertController)

void ZAVCommentAlertController::RefreshView(const std::string& title, const std::string& description) {
    RefreshView(title, description, "确定");
}

void ZAVCommentAlertController::RefreshView(const std::string& title, const std::string& description,
                                            const std::string& sureButtonTitle) {
    // A description of 25 or more UTF-16 units is aligned left; one of exactly 24 keeps the
    // alignment the text already has.
    if (Description && TextExtension::Utf16Length(description) > 24)
        Description->alignment = engine::Alignment::MiddleLeft;
    if (Title)
        Title->SetText(title);
    if (Description)
        Description->SetText(description);
    if (SureButtonTitle)
        SureButtonTitle->SetText(sureButtonTitle);
    if (ContainerRectTransform) {
        engine::Vec2 size = ContainerRectTransform->sizeDelta();
        // The height is worked out from OtherHeight, not from the present size, so repeated
        // refreshes do not add up; the width is kept.
        size.y = TextExtension::GrownHeight(description, OtherHeight, minTextLength);
        ContainerRectTransform->SetSizeDelta(size);
    }
}

void ZAVCommentAlertController::CustomSize(float width, float height) {
    if (ContainerRectTransform)
        ContainerRectTransform->SetSizeDelta({width, height});
}

void ZAVCommentAlertController::ConfirmActionHandler() {
    if (ConfirmAction)
        ConfirmAction();
}

void ZAVCommentAlertController::CloseActionHandler() {
    if (CloseAction)
        CloseAction();
}

void ZAVCommentAlertController::Start() {
    EventTriggerListener::BindClick(confirmButton.get(), this, [this] { ConfirmActionHandler(); });
    EventTriggerListener::BindClick(closeButton.get(), this, [this] { CloseActionHandler(); });
}

} // namespace vr

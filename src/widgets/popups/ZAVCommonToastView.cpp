/*
 * Creates a toast form from a path, fills in its message and pushes it. Open takes the path and
 * OnClose is virtual, so a derived toast can bring its own form and its own reaction to the close
 * button.
 */
#include "widgets/popups/ZAVCommonToastView.h"

#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommonToastView)

void ZAVCommonToastView::ShowToastViewWithText(const std::string& text) {
    Open(PanelName::ZAV_COMMON_TOAST_VIEW, text);
}

void ZAVCommonToastView::Open(const char* path, const std::string& text) {
    UIManager* manager = UIManager::GetInstance();
    // The cast to this base also accepts derived views, which lets Open serve them unchanged.
    auto* view = dynamic_cast<ZAVCommonToastView*>(manager->CreateUiForm(path));
    if (!view)
        return;
    TextExtension::SetKRLWithEllipsis(view->MessageText.get(), text, 29);
    manager->PushWithStyle(view, PushStyle::Scale);
}

void ZAVCommonToastView::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
}

void ZAVCommonToastView::Start() {
    // The lambda calls the virtual OnClose, so an override runs without binding the button again.
    EventTriggerListener::BindClick(CloseButton.get(), this, [this] { OnClose(); });
}

void ZAVCommonToastView::OnClose() {
    CloseUIForm();
}

} // namespace vr

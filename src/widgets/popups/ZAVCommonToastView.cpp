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
    if (!CloseButton)
        return;
    engine::Ref<ZAVCommonToastView> self(this);
    EventTriggerListener::Get(CloseButton.get())->onClick = [self](engine::SceneObject*) {
        if (self)
            self->OnClose();
    };
}

void ZAVCommonToastView::OnClose() {
    CloseUIForm();
}

} // namespace vr

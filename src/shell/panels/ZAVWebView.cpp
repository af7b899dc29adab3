/*
 * Closes the form outright or into the one named by lastPanelName, and toggles a layout group once
 * per update.
 */
#include "shell/panels/ZAVWebView.h"

#include "engine/core/SceneObject.h"

namespace vr {

ENGINE_COMPONENT(ZAVWebView)
ENGINE_COMPONENT(LayoutUpdate)

void ZAVWebView::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void ZAVWebView::Start() {
    if (CloseButton)
        CloseButton->onClick.Add(this, [this] { Close(); });
}

void ZAVWebView::Close() {
    if (lastPanelName.empty())
        CloseUIForm();
    else
        CloseAndOpenNewUiForm(lastPanelName);
}

void LayoutUpdate::Start() {
    m_group = GetComponent<engine::VerticalLayoutGroup>();
}

// A group that starts enabled is off after the first update and on after the second.
void LayoutUpdate::Update() {
    if (auto* group = m_group.get())
        group->SetEnabled(!group->enabled());
}

} // namespace vr

/*
 * Shows a text that fades in and out by itself. Show opens the form and sets its label; from then
 * on Update drives fadeInOut, which adds up lifeTime and moves the group's alpha by 1 per second.
 * Start uses the canvas group without a check, so Awake has to have found or added it before.
 */
#include "widgets/popups/ZAVToastPanel.h"

#include "engine/core/Time.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVToastPanel)

void ZAVToastPanel::Show(const std::string& text) {
    UIManager* manager = UIManager::GetInstance();
    manager->ShowUIForms(PanelName::ZAV_TOAST_PANEL);
    if (auto* toast =
            dynamic_cast<ZAVToastPanel*>(manager->GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL)))
        if (toast->label)
            toast->label->SetText(text);
}

void ZAVToastPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().IsCanPauseVideo = false;
    if (!canvasGroup)
        canvasGroup = ZentraHelper::GetOrAddComponent<engine::CanvasGroup>(sceneObject());
}

void ZAVToastPanel::Start() {
    canvasGroup->alpha = 0;
    // The toast takes no input, so clicks reach what lies beneath it.
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
}

void ZAVToastPanel::Update() {
    fadeInOut();
}

void ZAVToastPanel::fadeInOut() {
    if (m_closed || !canvasGroup)
        return;
    float dt = static_cast<float>(engine::Time::deltaTime());
    lifeTime += dt;
    // With the default delay of 2, alpha reaches 1 after about one second, holds until lifeTime is
    // 2 and is back at 0 after about three.
    if (dismissDelayTime > lifeTime) {
        if (canvasGroup->alpha <= 1)
            canvasGroup->alpha = std::min(1.0f, canvasGroup->alpha + dt);
        return;
    }
    if (canvasGroup->alpha >= 0)
        canvasGroup->alpha -= dt;
    if (canvasGroup->alpha <= 0) {
        // Set before the form is taken down, so a further Update cannot close and destroy it
        // again.
        m_closed = true;
        // The copy keeps the name usable for the second manager call, whatever the first does to
        // this form.
        std::string name = CurrentUiFormName();
        UIManager* manager = UIManager::GetInstance();
        manager->CloseUIForms(name);
        manager->DestoryUIForm(name);
    }
}

} // namespace vr

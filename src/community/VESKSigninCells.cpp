/*
 * Finds children by path, writes their texts, sizes a container to a wanted number of cells, and
 * routes a window's opening, closing and messages to the phone panels or the headset forms by
 * isMob. In the child, text and button helpers a null object, a path that finds nothing or a
 * missing component is skipped silently. Cells alone lets its caller detect a missing object,
 * through an empty result.
 */
#include "community/VESKSigninCells.h"

#include "engine/core/ObjectCopy.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/forms/UIManager.h"
#include "shell/panels/PanelManager.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr::signin {

engine::SceneObject* Child(engine::SceneObject* parent, std::string_view path) {
    auto* t = parent ? parent->transform().Find(path) : nullptr;
    return t ? &t->sceneObject() : nullptr;
}

void SetText(engine::SceneObject* parent, std::string_view path, const std::string& text) {
    auto* o = Child(parent, path);
    // The component search goes below the found object, so the path may name a button whose label
    // is one of its children.
    if (auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr)
        t->SetText(text);
}

std::vector<engine::SceneObject*> Cells(engine::SceneObject* content, engine::SceneObject* cellTemplate,
                                        size_t n) {
    std::vector<engine::SceneObject*> cells;
    // For n above 0 an empty result tells the caller that the container or the template is
    // missing; for n = 0 it is also the normal result.
    if (!content || !cellTemplate)
        return cells;
    auto& t = content->transform();
    // Surplus cells go from the end and the rest are reused: with 5 children and n = 3, children 4
    // and 3 leave, while 0 to 2 keep their old content until the caller refills them. Detaching is
    // what lowers childCount; without it this loop would not end.
    while (t.childCount() > n) {
        // out of the container at once; the object itself goes at the end of the frame
        engine::Transform* last = t.GetChild(t.childCount() - 1);
        last->SetParent(nullptr);
        engine::Destroy(&last->sceneObject());
    }
    while (t.childCount() < n)
        engine::Instantiate(*cellTemplate, content)->SetActive(true);
    for (size_t i = 0; i < n; ++i) {
        auto& cell = t.GetChild(i)->sceneObject();
        cell.SetName(std::to_string(i));
        cells.push_back(&cell);
    }
    return cells;
}

void ShowWindow(bool isMob, const char* formPath, const char* panelPath) {
    if (isMob) {
        if (auto* panels = vr::PanelManager::instence())
            panels->OpenPanel(panelPath, nullptr, "");
        return;
    }
    auto* ui = vr::UIManager::GetInstance();
    if (auto* form = ui->CreateUiForm(formPath))
        ui->Push(form);
}

void CloseWindow(bool isMob, const char* formPath) {
    if (isMob) {
        if (auto* panels = vr::PanelManager::instence())
            panels->BackToLastPanel();
        return;
    }
    vr::UIManager::GetInstance()->CloseUIForms(formPath, false);
}

void ShowMessage(bool isMob, const std::string& text) {
    if (isMob) {
        if (auto* panels = vr::PanelManager::instence())
            panels->ShowMsg(text);
        return;
    }
    vr::ZAVCommonTipView::OpenTipViewWithText(text, nullptr, false);
}

void SetButtonLook(engine::SceneObject* button, bool enabled, float disabledAlpha) {
    if (!button)
        return;
    if (auto* b = button->GetComponent<engine::Button>())
        b->SetInteractable(enabled);
    float alpha = enabled ? 1.f : disabledAlpha;
    if (auto* image = button->GetComponent<engine::Image>())
        image->color.a = alpha;
    if (auto* label = button->GetComponentInChildren<engine::Text>(true))
        label->color.a = alpha;
}

} // namespace vr::signin

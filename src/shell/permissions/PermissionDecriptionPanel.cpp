/*
 * Fills a permission's explanation from the localized texts and shows or hides it in the scene.
 * The panel registers itself in Awake, main_ hands that instance out, and its Show passes the key
 * to the view on the same object.
 */
#include "shell/permissions/PermissionDecriptionPanel.h"

#include "engine/core/LastInstance.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/IGroup.h"

namespace vr {

ENGINE_COMPONENT(PermissionDecriptionView)
ENGINE_COMPONENT(PermissionDecriptionPanel)
ENGINE_COMPONENT(PermissionDecriptionMobPanel)

void PermissionDecriptionView::Show(const std::string& key) {
    auto& texts = LauguageMgr::GetInstance();
    auto* group = IGroup::Get(sceneObject());
    // A key without a text gives an empty label, so nothing from an earlier request stays visible.
    group->SetKerluneDoviText("Title", texts.ShowText(key + "_Title").value_or(""));
    group->SetKerluneDoviText("Content", texts.ShowText(key + "_Content").value_or(""));
}

PermissionDecriptionPanel* PermissionDecriptionPanel::main_() {
    return engine::LastInstance<PermissionDecriptionPanel>().get();
}

void PermissionDecriptionPanel::Awake() {
    engine::LastInstance<PermissionDecriptionPanel>() = this;
    Hide();
}

void PermissionDecriptionPanel::Show(const std::string& key) {
    sceneObject()->SetActive(true);
    if (auto* view = GetComponent<PermissionDecriptionView>())
        view->Show(key);
}

void PermissionDecriptionPanel::Hide() {
    sceneObject()->SetActive(false);
}

} // namespace vr

/*
 * Sets the form up as a normal-mode pop-up and lets its close button, when bound, close it.
 */
#include "create/SVCreateVideoMissionPanel.h"

namespace vr {

ENGINE_COMPONENT(SVCreateVideoMissionPanel)

void SVCreateVideoMissionPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
    if (auto* b = CloseButton.get())
        b->onClick.Add(this, [this] { CloseUIForm(); });
}

} // namespace vr

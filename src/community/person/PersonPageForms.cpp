/*
 * Puts the least form into navigation mode and binds its close button; without a "CloseBtn"
 * descendant no click is bound.
 */
#include "community/person/PersonPageForms.h"

#include "shell/framework/EventTriggerListener.h"

namespace vr {

void PersonPageLeastForm::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void PersonPageLeastForm::Start() {
    if (auto* close = sceneObject()->FindDescendant("CloseBtn"))
        EventTriggerListener::BindClick(close, this, [this] { CloseUiFormWithModel(false); });
}

} // namespace vr

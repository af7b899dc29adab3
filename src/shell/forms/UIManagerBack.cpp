// The phone's Back key on the VR forms: the form drawn on top closes as a click on its own back or
// close button closes it, so whatever that button does besides (playing on, showing the menu bar)
// happens too. An inner page's back button goes first: Back leaves the page, then the form.
#include "shell/forms/UIManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/phone/HomeFacade.h"
#include "widgets/input/ZAVInputField.h"

#include <array>
#include <string_view>

namespace vr {

namespace {

constexpr std::array<std::string_view, 2> kPageBack = {"ReturnButton", "BackButton"};
constexpr std::array<std::string_view, 7> kFormClose = {
    "CloseButton", "CloseBtn", "closeBtn", "CancelButton", "CancelBtn", "cancelBtn", "BackBtn"};

template <size_t N>
engine::SceneObject* FindActive(engine::SceneObject& at, const std::array<std::string_view, N>& names) {
    for (auto& child : at.children()) {
        if (!child->activeSelf() || child->isDestroying())
            continue;
        for (std::string_view name : names)
            if (child->name() == name)
                return child.get();
        if (auto* found = FindActive(*child, names))
            return found;
    }
    return nullptr;
}

// The shown form drawn last under the node (layers and siblings in drawing order).
BaseUIForm* TopFormUnder(engine::SceneObject& node, const std::map<std::string, UIManager::FormRef>& shown) {
    BaseUIForm* top = nullptr;
    for (auto& child : node.children()) {
        if (!child->activeSelf() || child->isDestroying())
            continue;
        for (const auto& [name, form] : shown)
            if (form && form->sceneObject() == child.get())
                top = form.get();
        if (auto* deeper = TopFormUnder(*child, shown))
            top = deeper;
    }
    return top;
}

} // namespace

void UIManager::LateUpdate() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    // a text field that took this Escape ended its edit; the form stays
    if (ZAVInputField::escapeTakenFrame == engine::Time::frameCount())
        return;
    // while a phone panel is open, Back is the panel stack's: the forms under it stay as they are
    if (HomeFacade::instence().isHomePage)
        return;
    BackToLastForm();
}

void UIManager::BackToLastForm() {
    if (!TraCanvasTransfrom)
        return;
    // the menu bar is not a form Back closes: a click on the picture hides it
    std::map<std::string, FormRef> shown;
    for (const auto& [name, form] : SceneCurrentShowUIForms)
        if (form && !dynamic_cast<ZAVMainMenuPanelController*>(form.get()))
            shown.emplace(name, form);
    BaseUIForm* top = TopFormUnder(*TraCanvasTransfrom, shown);
    if (!top)
        return;
    engine::SceneObject* button = FindActive(*top->sceneObject(), kPageBack);
    if (!button)
        button = FindActive(*top->sceneObject(), kFormClose);
    engine::EventSystem* es = engine::EventSystem::current();
    if (button && es)
        es->ClickOn(*button);
    else
        top->CloseUIForm();
}

} // namespace vr

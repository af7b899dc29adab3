/*
 * Passes a menu cell's button click to whatever callback its owner has set, and writes the cell's
 * title.
 */
#include "player/menus/ZAVWorkOperateInfoCell.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace vr {

ENGINE_COMPONENT(ZAVWorkOperateInfoCell)

void ZAVWorkOperateInfoCell::Awake() {
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { ClickToJump(); });
}

void ZAVWorkOperateInfoCell::ClickToJump() {
    if (clickToTellParent)
        clickToTellParent();
}

void ZAVWorkOperateInfoCell::SetTitle(const std::string& text) {
    // Looked up by name on each call; if there is no such child, the reference already held is
    // used.
    if (auto* child = sceneObject()->FindDescendant("nameTextKRL"))
        nameTextKRL = child->GetComponent<engine::Text>();
    if (nameTextKRL)
        nameTextKRL->SetText(text);
}

} // namespace vr

/*
 * Shows a small menu when the pointer enters the action button and hides it again after
 * kShownSeconds; OnEnable hides it first, so the page starts with the menu closed whatever state
 * it was left in.
 */
#include "community/person/ZAVPersonPageBlockAndReport.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageBlockAndReport)

void ZAVPersonPageBlockAndReport::OnEnable() {
    if (FuncContainer)
        FuncContainer->SetActive(false);
}

void ZAVPersonPageBlockAndReport::Start() {
    if (auto* button = ActionBtn.get()) {
        EventTriggerListener* listener = EventTriggerListener::Get(button);
        listener->onEnter = [self = engine::Ref<ZAVPersonPageBlockAndReport>(this)](engine::SceneObject*) {
            if (self)
                self->ShowMenu();
        };
    }
}

void ZAVPersonPageBlockAndReport::ShowMenu() {
    if (!FuncContainer)
        return;
    FuncContainer->SetActive(true);
    // The delayed call keeps its own Ref and tests it, because the menu may be gone when the time
    // is up.
    engine::Ref<engine::SceneObject> menu = FuncContainer;
    engine::Tweens::DelayedCall(
        kShownSeconds,
        [menu] {
            if (menu)
                menu->SetActive(false);
        },
        this);
}

} // namespace vr

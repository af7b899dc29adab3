/*
 * Forwards engine events to whichever callbacks are set on the component, handing over its scene
 * object as the sender. Get finds or adds the listener and BindClick installs a guarded click
 * action on it. Pointer press, release, enter and exit share Deliver, while clicks have their own
 * order of choice.
 */
#include "shell/framework/EventTriggerListener.h"

#include "engine/core/Delegate.h"
#include "engine/ui/Selectable.h"

namespace vr {

ENGINE_COMPONENT(EventTriggerListener)

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (auto* existing = object->GetComponent<EventTriggerListener>())
        return existing;
    auto* listener = object->AddComponent<EventTriggerListener>();
    // a button already is a selectable; a second one would only double the pointer bookkeeping
    if (!object->GetComponent<engine::Selectable>())
        object->AddComponent<engine::Selectable>();
    return listener;
}

// Replaces the click callback set before; the other callbacks stay as they are.
void EventTriggerListener::BindClick(engine::SceneObject* object, const engine::Object* owner,
                                     std::function<void()> action) {
    if (!object)
        return;
    engine::Delegate<void()> guarded(owner, std::move(action));
    // The guard is captured by value, so it lives as long as the callback, and it is tested at
    // each click because the owner may be gone by then.
    Get(object)->onClick = [guarded](engine::SceneObject*) {
        if (guarded)
            guarded();
    };
}

// Runs at most one callback per event. With onClick and onDoubleClick both set, an event with
// clickCount 2 reaches only onDoubleClick; with onClick alone, that event goes to onClick.
void EventTriggerListener::OnPointerClick(const engine::PointerEvent& e) {
    auto* self = sceneObject();
    if (onDoubleClick && e.clickCount == 2)
        onDoubleClick(self);
    else if (onDoubleClickWithEventData && e.clickCount == 2)
        onDoubleClickWithEventData(self, e);
    else if (onClick)
        onClick(self);
    else if (onClickWithEventData)
        onClickWithEventData(self, e);
}

// The plain callback wins: one that takes event data runs only while the plain one is empty.
void EventTriggerListener::Deliver(const VoidDelegate& plain, const VoidDelegateWithEventData& withData,
                                   const engine::PointerEvent& e) {
    if (plain)
        plain(sceneObject());
    else if (withData)
        withData(sceneObject(), e);
}

void EventTriggerListener::OnPointerDown(const engine::PointerEvent& e) {
    Deliver(onDown, onDownWithEventData, e);
}
void EventTriggerListener::OnPointerUp(const engine::PointerEvent& e) {
    Deliver(onUp, onUpWithEventData, e);
}
void EventTriggerListener::OnPointerEnter(const engine::PointerEvent& e) {
    Deliver(onEnter, onEnterWithEventData, e);
}
void EventTriggerListener::OnPointerExit(const engine::PointerEvent& e) {
    Deliver(onExit, onExitWithEventData, e);
}

void EventTriggerListener::OnSelect(const engine::UiEvent&) {
    if (onSelect)
        onSelect(sceneObject());
}

void EventTriggerListener::OnUpdateSelected(const engine::UiEvent&) {
    if (onUpdateSelect)
        onUpdateSelect(sceneObject());
}

void EventTriggerListener::OnDrag(const engine::PointerEvent&) {
    if (onDrag)
        onDrag(sceneObject());
}

} // namespace vr

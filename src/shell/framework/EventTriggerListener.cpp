#include "shell/framework/EventTriggerListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Selectable.h"

namespace vr {

ENGINE_COMPONENT(EventTriggerListener)

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (auto* existing = object->GetComponent<EventTriggerListener>())
        return existing;
    auto* listener = object->AddComponent<EventTriggerListener>();
    if (!object->GetComponent<engine::Selectable>())
        object->AddComponent<engine::Selectable>();
    return listener;
}

void EventTriggerListener::Either(const VoidDelegate& plain, const VoidDelegateWithEventData& withData,
                                  const engine::PointerEvent& e) {
    if (plain)
        plain(sceneObject());
    else if (withData)
        withData(sceneObject(), e);
}

void EventTriggerListener::OnPointerClick(const engine::PointerEvent& e) {
    // exactly one callback a click: a double click prefers the double-click ones
    if (onDoubleClick && e.clickCount == 2)
        onDoubleClick(sceneObject());
    else if (onDoubleClickWithEventData && e.clickCount == 2)
        onDoubleClickWithEventData(sceneObject(), e);
    else
        Either(onClick, onClickWithEventData, e);
}

void EventTriggerListener::OnPointerDown(const engine::PointerEvent& e) { Either(onDown, onDownWithEventData, e); }
void EventTriggerListener::OnPointerUp(const engine::PointerEvent& e) { Either(onUp, onUpWithEventData, e); }
void EventTriggerListener::OnPointerEnter(const engine::PointerEvent& e) { Either(onEnter, onEnterWithEventData, e); }
void EventTriggerListener::OnPointerExit(const engine::PointerEvent& e) { Either(onExit, onExitWithEventData, e); }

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

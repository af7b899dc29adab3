#include "player/vr/PointerSelection.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace vr {

using engine::EventSystem;

void PointerSelection::Select(engine::SceneObject* element, engine::SceneObject* exclude) {
    m_excluded = exclude;
    pointerEvent.eventSystem = EventSystem::current();
    if (engine::SceneObject* old = m_currentSelectable.get())
        EventSystem::Execute<engine::PointerExitHandler>(
            old, [&](engine::PointerExitHandler& h) { h.OnPointerExit(pointerEvent); });
    m_currentSelectable = element;
    pointerEvent.pointerEnter = element;
    if (element)
        EventSystem::Execute<engine::PointerEnterHandler>(
            element, [&](engine::PointerEnterHandler& h) { h.OnPointerEnter(pointerEvent); });
}

bool PointerSelection::Choose(const std::vector<engine::RaycastHit>& hits,
                              const std::function<void(const engine::RaycastHit&)>& onHit) {
    if (hits.empty()) {
        if (m_currentSelectable || m_excluded)
            Select(nullptr, nullptr);
        m_currentScrollRect = {};
        return false;
    }
    bool changed = false;
    bool found = false;
    for (const auto& hit : hits) {
        engine::SceneObject* o = hit.object.get();
        if (!o)
            continue;
        if (onHit)
            onHit(hit);
        auto* selectable = o->GetComponentInParent<engine::Selectable>();
        if (!selectable)
            continue;
        engine::SceneObject* element = selectable->sceneObject();
        found = true;
        if (element != m_excluded.get() && element != m_currentSelectable.get()) {
            Select(element, nullptr);
            m_currentRaycastResult = hit;
            changed = true;
        }
        break;
    }
    if (!found && (m_currentSelectable || m_excluded))
        Select(nullptr, nullptr);
    engine::SceneObject* first = hits.front().object.get();
    m_currentScrollRect = first ? first->GetComponentInParent<engine::ScrollRect>() : nullptr;
    return changed;
}

void PointerSelection::SendDown() {
    engine::SceneObject* element = m_currentSelectable.get();
    if (!element)
        return;
    pointerEvent.currentRaycast = m_currentRaycastResult;
    pointerEvent.pointerPress = element;
    EventSystem::Execute<engine::PointerDownHandler>(
        element, [&](engine::PointerDownHandler& h) { h.OnPointerDown(pointerEvent); });
}

void PointerSelection::SendUp() {
    engine::Ref<engine::SceneObject> element = m_currentSelectable;
    if (!element)
        return;
    pointerEvent.currentRaycast = m_currentRaycastResult;
    EventSystem::Execute<engine::PointerUpHandler>(
        element.get(), [&](engine::PointerUpHandler& h) { h.OnPointerUp(pointerEvent); });
    if (clickTime >= kTapSeconds || !element)
        return;
    pointerEvent.clickCount = 1;
    EventSystem::Execute<engine::PointerClickHandler>(
        element.get(), [&](engine::PointerClickHandler& h) { h.OnPointerClick(pointerEvent); });
    // let go, so the element is chosen again next frame
    m_currentSelectable = {};
    m_excluded = {};
    if (element)
        EventSystem::Execute<engine::DragHandler>(element.get(),
                                                  [&](engine::DragHandler& h) { h.OnDrag(pointerEvent); });
}

void PointerSelection::Scroll(bool pressed, bool released, engine::Vec2 axes) {
    engine::ScrollRect* scroll = m_currentScrollRect.get();
    if (pressed && scroll)
        scroll->OnBeginDrag(pointerEvent);
    if (axes.x != 0 || axes.y != 0) {
        clickTime = 1;
        if (scroll) {
            pointerEvent.scrollDelta = {axes.x * 3, axes.y * -3};
            scroll->OnScroll(pointerEvent);
            pointerEvent.scrollDelta = {};
        }
    }
    if (released && scroll)
        scroll->OnEndDrag(pointerEvent);
}

} // namespace vr

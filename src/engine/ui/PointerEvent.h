// What the event system tells UI components, and the small interfaces a component implements to hear
// it. An event goes to the nearest object, from the one under the pointer upwards, that has an enabled
// component implementing the interface; every such component of that object receives it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Graphic;
class EventSystem;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastHit {
    Ref<SceneObject> object;
    Ref<Graphic> graphic;
    int sortingOrder{0};
    // Drawing order within the canvases (higher is drawn later, on top).
    int depth{0};
    Vec2 screenPosition;
};

struct UiEvent {
    EventSystem* eventSystem{nullptr};
    // A handler may mark the event as dealt with; senders do not look further when it is used.
    mutable bool used{false};
    void Use() const { used = true; }
};

struct PointerEvent : UiEvent {
    int pointerId{0};
    PointerButton button{PointerButton::Left};
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    int clickCount{0};
    double clickTime{0};
    bool dragging{false};
    bool eligibleForClick{false};
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    RaycastHit currentRaycast;
    RaycastHit pressRaycast;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& e) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(const UiEvent& e) = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(const UiEvent& e) = 0;
};
class UpdateSelectedHandler {
public:
    virtual ~UpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(const UiEvent& e) = 0;
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(const UiEvent& e) = 0;
};

} // namespace engine

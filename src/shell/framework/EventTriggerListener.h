// Turns pointer and selection events on any scene object into plain callbacks.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <functional>

namespace vr {

// One listener serves all users of its object, and each callback is a single slot, so assigning
// one replaces what another user had set. Get hands out the shared listener, after which the
// public fields are set directly. The handler bases are how the engine's events come in.
class EventTriggerListener final : public engine::Component,
                                   public engine::PointerClickHandler,
                                   public engine::PointerDownHandler,
                                   public engine::PointerUpHandler,
                                   public engine::PointerEnterHandler,
                                   public engine::PointerExitHandler,
                                   public engine::SelectHandler,
                                   public engine::UpdateSelectedHandler,
                                   public engine::DragHandler {
public:
    using VoidDelegate = std::function<void(engine::SceneObject*)>;
    using VoidDelegateWithEventData = std::function<void(engine::SceneObject*, const engine::PointerEvent&)>;

    // The object's listener, added (with a selectable, so the event system reaches it) when missing.
    static EventTriggerListener* Get(engine::SceneObject* object);
    // Sets the object's click callback to an action that runs only while its owner lives.
    static void BindClick(engine::SceneObject* object, const engine::Object* owner,
                          std::function<void()> action);

    // An empty callback is skipped, so users set just the ones they need. A callback stays until
    // it is replaced or the listener goes, so whatever it captures has to last that long or be
    // guarded as in BindClick.
    VoidDelegate onClick;
    VoidDelegate onDoubleClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    VoidDelegate onDrag;
    // These also receive the pointer event, but stay silent while the plain callback for the same
    // event is set. For clicks, a double-click callback of either form goes before both
    // single-click ones when the count is 2.
    VoidDelegateWithEventData onClickWithEventData;
    VoidDelegateWithEventData onDoubleClickWithEventData;
    VoidDelegateWithEventData onDownWithEventData;
    VoidDelegateWithEventData onEnterWithEventData;
    VoidDelegateWithEventData onExitWithEventData;
    VoidDelegateWithEventData onUpWithEventData;

    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    // Selection, update and drag have only a plain callback, so their event data is not passed on.
    void OnSelect(const engine::UiEvent& e) override;
    void OnUpdateSelected(const engine::UiEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;

private:
    // Picks between the two forms of one callback for the press, release, enter and exit handlers.
    void Deliver(const VoidDelegate& plain, const VoidDelegateWithEventData& withData,
                 const engine::PointerEvent& e);
};

} // namespace vr

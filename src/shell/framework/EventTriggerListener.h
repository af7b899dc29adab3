// Turns pointer events on any UI object into plain callbacks: click, double click, press, hover, drag.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

#include <functional>

namespace vr {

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

    VoidDelegate onClick;
    VoidDelegate onDoubleClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    VoidDelegate onDrag;
    VoidDelegateWithEventData onClickWithEventData;
    VoidDelegateWithEventData onDoubleClickWithEventData;
    VoidDelegateWithEventData onDownWithEventData;
    VoidDelegateWithEventData onEnterWithEventData;
    VoidDelegateWithEventData onExitWithEventData;
    VoidDelegateWithEventData onUpWithEventData;

    // The object's listener; a new one (and a selectable, so selection events arrive) when it has none.
    static EventTriggerListener* Get(engine::SceneObject* object);

    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnSelect(const engine::UiEvent& e) override;
    void OnUpdateSelected(const engine::UiEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;

private:
    void Either(const VoidDelegate& plain, const VoidDelegateWithEventData& withData, const engine::PointerEvent& e);
};

} // namespace vr

/*
 * Adds a held state, three callbacks and a hover icon to the plain slider. A press or a drag start
 * sets SliderStatus, and a release or a drag end clears it; a drag also moves the app into the
 * VideoSlidering state. The callbacks run after the base slider has handled the event. The icon is
 * placed when the pointer enters and again on each update while it stays inside.
 */
#include "player/menus/ZAVMainCustomVideoSlider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "player/menus/ZAVGetSliderRect.h"
#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVMainCustomVideoSlider)

void ZAVMainCustomVideoSlider::Describe(engine::TypeBuilder<ZAVMainCustomVideoSlider>& b) {
    DescribeSelectable(b);
    b.Field("fillRect", &ZAVMainCustomVideoSlider::fillRect)
        .Field("handleRect", &ZAVMainCustomVideoSlider::handleRect)
        .Property("value", &ZAVMainCustomVideoSlider::SetValueWithoutNotify,
                  &ZAVMainCustomVideoSlider::value);
}

void ZAVMainCustomVideoSlider::Start() {
    // Without that component on the same object the references are left as they are; while either
    // is null, MoveEnterIcon does nothing.
    if (auto* rects = GetComponent<ZAVGetSliderRect>()) {
        _sliderHandlerAreaTransform = rects->_sliderHandlerAreaTransform;
        _sliderEnterIconTransform = rects->_sliderEnterIconTransform;
    }
}

void ZAVMainCustomVideoSlider::OnBeginDrag(const engine::PointerEvent&) {
    SliderStatus = true;
    if (auto* state = StateManager::GetInstance())
        state->ChangeState(States::VideoSlidering);
}

void ZAVMainCustomVideoSlider::OnEndDrag(const engine::PointerEvent&) {
    SliderStatus = false;
}

void ZAVMainCustomVideoSlider::OnPointerDown(const engine::PointerEvent& e) {
    // Set before the base call, so a value change raised by the press already finds the slider
    // held.
    SliderStatus = true;
    Slider::OnPointerDown(e);
}

void ZAVMainCustomVideoSlider::OnPointerUp(const engine::PointerEvent& e) {
    // The reverse order of a press: a value change raised by the base still finds the slider held,
    // while SliderOnPointerUp finds it released.
    Slider::OnPointerUp(e);
    SliderStatus = false;
    if (SliderOnPointerUp)
        SliderOnPointerUp(e);
}

void ZAVMainCustomVideoSlider::OnPointerEnter(const engine::PointerEvent& e) {
    Slider::OnPointerEnter(e);
    MoveEnterIcon(e.position);
    if (SliderEnter)
        SliderEnter(e);
}

void ZAVMainCustomVideoSlider::OnPointerExit(const engine::PointerEvent& e) {
    Slider::OnPointerExit(e);
    if (SliderExit)
        SliderExit(e);
}

void ZAVMainCustomVideoSlider::Update() {
    // The mouse stands in for the controller's pointer resting on the slider.
    if (isPointerInside()) {
        engine::Vec3 m = engine::Input::mousePosition();
        MoveEnterIcon({m.x, m.y});
    }
}

void ZAVMainCustomVideoSlider::MoveEnterIcon(engine::Vec2 screen) {
    auto* area = _sliderHandlerAreaTransform.get();
    auto* icon = _sliderEnterIconTransform.get();
    if (!area || !icon)
        return;
    engine::Vec2 local = area->ScreenToLocal(screen);
    engine::Rect r = area->rect();
    engine::Vec2 p = icon->anchoredPosition();
    // r.x is the area's left edge in its own coordinates, so the difference is the distance from
    // that edge: with an edge at -200 and a pointer at 50, the icon goes to 250. Its height is
    // kept.
    icon->SetAnchoredPosition({local.x - r.x, p.y});
}

} // namespace vr

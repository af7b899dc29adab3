// The video slider: the runtime's slider that also knows while it is held or dragged, and moves a small
// icon along its handle area under the pointer.
#pragma once

#include "engine/ui/PointerEvent.h"
#include "engine/ui/Slider.h"

#include <functional>

namespace vr {

class ZAVMainCustomVideoSlider final : public engine::Slider,
                                       public engine::BeginDragHandler,
                                       public engine::EndDragHandler {
public:
    using PointerCallback = std::function<void(const engine::PointerEvent&)>;
    PointerCallback SliderOnPointerUp;
    PointerCallback SliderEnter;
    PointerCallback SliderExit;

    engine::Ref<engine::RectTransform> _sliderHandlerAreaTransform;
    engine::Ref<engine::RectTransform> _sliderEnterIconTransform;
    // True while the user holds or drags the slider.
    bool SliderStatus{false};

    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    // The hover icon follows a pointer at this screen point.
    void MoveEnterIcon(engine::Vec2 screen);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVMainCustomVideoSlider>& b);
};

} // namespace vr

// A value between a minimum and a maximum, set by pressing or dragging along the control.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Assigning this plain field redraws nothing; the anchors follow at the next Set or OnEnable.
    SliderDirection direction{SliderDirection::LeftToRight};
    float minValue() const { return m_min; }
    void SetMinValue(float v);
    float maxValue() const { return m_max; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_whole; }
    void SetWholeNumbers(bool v);

    float value() const { return m_value; }
    void SetValue(float v) { Set(v, true); }
    // Clamps, rounds and redraws like SetValue but leaves onValueChanged silent.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Fires after the value and the visuals are updated, and only when the stored value differs
    // from the one before.
    Event<float> onValueChanged;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEnable() override;

    static void Describe(TypeBuilder<Slider>& b);

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();

    // The minimum may exceed the maximum: Set orders the two before clamping, and normalizedValue
    // then runs backwards, so 2 in 10..0 is 0.8.
    float m_min{0};
    float m_max{1};
    bool m_whole{false};
    float m_value{0};
};

} // namespace engine

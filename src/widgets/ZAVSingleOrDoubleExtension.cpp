/*
 * Pointer events set flags and count taps; Update turns these into onClick, onDoubleClick or
 * onPress as frame time adds up. A tap is held back until the double-click window has passed,
 * since a second one may still follow. FILTER_CLICK_EVENT carries the slider flag to the instances
 * that have started, and a set flag discards the waiting taps.
 */
#include "widgets/ZAVSingleOrDoubleExtension.h"

#include "engine/core/Time.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

namespace vr {

ENGINE_COMPONENT(ZAVSingleOrDoubleExtension)

namespace {
engine::Ref<ZAVSingleOrDoubleExtension> g_shared;
}

void ZAVSingleOrDoubleExtension::Describe(engine::TypeBuilder<ZAVSingleOrDoubleExtension>& b) {
    b.Field("pressDurationTime", &ZAVSingleOrDoubleExtension::pressDurationTime)
        .Field("responseOnceByPress", &ZAVSingleOrDoubleExtension::responseOnceByPress)
        .Field("doubleClickIntervalTime", &ZAVSingleOrDoubleExtension::doubleClickIntervalTime);
}

ZAVSingleOrDoubleExtension* ZAVSingleOrDoubleExtension::GetInstance() {
    if (!g_shared)
        g_shared = engine::SceneObject::Create("ZAVSingleOrDoubleExtension")
                       ->AddComponent<ZAVSingleOrDoubleExtension>();
    return g_shared.get();
}

void ZAVSingleOrDoubleExtension::SetIsOnClick(bool slider) {
    EventDispatcher::Instance().dispatchEvent(EventName::FILTER_CLICK_EVENT, slider);
}

void ZAVSingleOrDoubleExtension::Start() {
    EventDispatcher::Instance().addEventListener(EventName::FILTER_CLICK_EVENT, this,
                                                 &ZAVSingleOrDoubleExtension::OnFilterClick);
}

void ZAVSingleOrDoubleExtension::OnDestroy() {
    if (g_shared == this)
        g_shared.reset();
}

void ZAVSingleOrDoubleExtension::OnFilterClick(const std::any& arg) {
    isSlider = EventArgs::Flag(arg);
}

void ZAVSingleOrDoubleExtension::OnPointerDown(const engine::PointerEvent&) {
    downTime = 0;
    isDown = true;
    isSlider = false;
}

// isPress stays set here, so that a click arriving after the release can still see that it ended a
// long press.
void ZAVSingleOrDoubleExtension::OnPointerUp(const engine::PointerEvent&) {
    isDown = false;
}

void ZAVSingleOrDoubleExtension::OnPointerExit(const engine::PointerEvent&) {
    isDown = false;
    isPress = false;
}

void ZAVSingleOrDoubleExtension::OnPointerClick(const engine::PointerEvent&) {
    // the release that ends a long press is not a tap
    if (!isPress)
        ++clickTimes;
    isDown = false;
    isPress = false;
}

void ZAVSingleOrDoubleExtension::Update() {
    float dt = static_cast<float>(engine::Time::deltaTime());
    // With responseOnceByPress off, onPress fires again on each frame past the limit while the
    // pointer stays down; with it on, isPress blocks the repeats.
    if (isDown && !(responseOnceByPress && isPress)) {
        downTime += dt;
        if (downTime > pressDurationTime) {
            isPress = true;
            onPress.Invoke();
        }
    }
    // The window runs from the first tap, and later taps do not extend it. With the default 0.4 s
    // and frames of 0.25 s the sum goes 0.25, 0.5, so the second frame decides; two or more taps
    // by then count as a double one.
    if (clickTimes > 0) {
        clickIntervalTime += dt;
        if (clickIntervalTime >= doubleClickIntervalTime) {
            if (!isSlider) {
                if (clickTimes == 1)
                    onClick.Invoke();
                else
                    onDoubleClick.Invoke();
            }
            clickTimes = 0;
            clickIntervalTime = 0;
        }
    }
}

} // namespace vr

/*
 * Raises OnPressedEvent at once on a press, then repeatedly while the hold lasts longer than Ping.
 * LongPress() starts or ends the same hold from code, without the first event.
 */
#include "widgets/ButtonOnPressdEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vr {

ENGINE_COMPONENT(ButtonOnPressdEvent)

void ButtonOnPressdEvent::LongPress(bool start) {
    IsStart = start;
    LastTime = engine::Time::time();
}

void ButtonOnPressdEvent::OnPointerDown(const engine::PointerEvent&) {
    OnPressedEvent.Invoke();
    IsStart = true;
    LastTime = engine::Time::time();
    engine::Log::Info("按下");
}

void ButtonOnPressdEvent::Update() {
    // LastTime is not moved on here, so past Ping the event fires on every update until IsStart is
    // cleared.
    if (IsStart && engine::Time::time() - LastTime > Ping) {
        engine::Log::Info("长按");
        OnPressedEvent.Invoke();
    }
}

void ButtonOnPressdEvent::OnPointerUp(const engine::PointerEvent&) {
    if (!IsStart)
        return;
    IsStart = false;
    LastTime = engine::Time::time();
    engine::Log::Info("抬起");
}

void ButtonOnPressdEvent::OnPointerEnter(const engine::PointerEvent&) {
    engine::Log::Info("进入");
}
// Leaving only logs; the hold goes on.
void ButtonOnPressdEvent::OnPointerExit(const engine::PointerEvent&) {
    engine::Log::Info("离开");
}

} // namespace vr

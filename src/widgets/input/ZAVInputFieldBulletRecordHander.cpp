/*
 * Letting go resets the voice controls: microphone button on, re-record button and recording area
 * off.
 */
#include "widgets/input/ZAVInputFieldBulletRecordHander.h"

#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVInputFieldBulletRecordHander)

void ZAVInputFieldBulletRecordHander::Describe(engine::TypeBuilder<ZAVInputFieldBulletRecordHander>& b) {
    DescribeHandler(b);
    b.Field("recordPanel", &ZAVInputFieldBulletRecordHander::recordPanel)
        .Field("microphoneBtn", &ZAVInputFieldBulletRecordHander::microphoneBtn)
        .Field("reRecordBtn", &ZAVInputFieldBulletRecordHander::reRecordBtn);
}

// Replaces the base release entirely, so upHand is not run for this field. Each reference is
// tested by itself, so an unset one does not stop the others.
void ZAVInputFieldBulletRecordHander::OnRelease(const engine::PointerEvent&) {
    if (auto* o = recordPanel.get())
        o->SetActive(false);
    if (auto* o = microphoneBtn.get())
        o->SetActive(true);
    if (auto* o = reRecordBtn.get())
        o->SetActive(false);
}

} // namespace vr

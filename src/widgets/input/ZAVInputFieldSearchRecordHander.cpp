/*
 * On release the search field switches off its recording area and does nothing else.
 */
#include "widgets/input/ZAVInputFieldSearchRecordHander.h"

#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVInputFieldSearchRecordHander)

void ZAVInputFieldSearchRecordHander::Describe(engine::TypeBuilder<ZAVInputFieldSearchRecordHander>& b) {
    DescribeHandler(b);
    b.Field("recordPanel", &ZAVInputFieldSearchRecordHander::recordPanel);
}

// The base release is not called, so upHand does not run; an unset recordPanel is simply skipped.
void ZAVInputFieldSearchRecordHander::OnRelease(const engine::PointerEvent&) {
    if (auto* o = recordPanel.get())
        o->SetActive(false);
}

} // namespace vr

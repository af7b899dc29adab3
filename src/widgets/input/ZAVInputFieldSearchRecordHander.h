// The search field's handler: letting go of the field closes the voice panel's recording area.
#pragma once

#include "widgets/input/ZAVInputFieldHander.h"

namespace vr {

class ZAVInputFieldSearchRecordHander final : public ZAVInputFieldHander {
public:
    engine::Ref<engine::SceneObject> recordPanel;

    void OnRelease(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVInputFieldSearchRecordHander>& b);
};

} // namespace vr

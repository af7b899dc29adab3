// The bullet-comment field's handler: letting go of the field closes the voice panel's recording area.
#pragma once

#include "widgets/input/ZAVInputFieldHander.h"

namespace vr {

class ZAVInputFieldBulletRecordHander final : public ZAVInputFieldHander {
public:
    engine::Ref<engine::SceneObject> recordPanel;
    engine::Ref<engine::SceneObject> microphoneBtn;
    engine::Ref<engine::SceneObject> reRecordBtn;

    void OnRelease(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVInputFieldBulletRecordHander>& b);
};

} // namespace vr

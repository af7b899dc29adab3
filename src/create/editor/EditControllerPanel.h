// The open editor's step switch: back to the cut step, on to the upload step; one of its two buttons
// shows at a time.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class EditControllerPanel final : public BaseUIForm {
public:
    // Into the cut step; the buttons are wired the first time only.
    void initBtnShow();

    engine::Ref<engine::SceneObject> preBtn;
    engine::Ref<engine::SceneObject> nextBtn;

    void Awake() override;

    static void Describe(engine::TypeBuilder<EditControllerPanel>& b);

private:
    void OnNext();
    void OnPre();

    bool m_wired{false};
};

} // namespace vr

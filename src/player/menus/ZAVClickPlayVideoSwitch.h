// The up and down arrows beside the picture; they only change their look while pointed at.
#pragma once

#include "engine/ui/Button.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVClickPlayVideoSwitch final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> topArrow;
    engine::Ref<engine::SceneObject> downArrow;
    // This and the next three are filled by Start from the arrows' children; Describe names only
    // the two arrows, so these are not set from outside through it.
    engine::Ref<engine::SceneObject> upArrowBg;
    engine::Ref<engine::SceneObject> downArrowBg;
    engine::Ref<engine::SceneObject> upTextBg;
    engine::Ref<engine::SceneObject> downTextBg;

    // Each of these four sets both pictures of its arrow, so a repeated call changes nothing and
    // the order of calls cannot leave both shown.
    void OnUpBtnEnterPressHandler();
    void OnUpBtnExitPressHandler();
    void OnDownEnterBtnPressHandler();
    void OnDownExitBtnPressHandler();
    void PlayPreVideo() {}
    void PlayNextVideo() {}

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVClickPlayVideoSwitch>& b) {
        b.Field("topArrow", &ZAVClickPlayVideoSwitch::topArrow)
            .Field("downArrow", &ZAVClickPlayVideoSwitch::downArrow);
    }
};

} // namespace vr

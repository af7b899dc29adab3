#include "player/menus/AnimationHelper.h"

namespace vr {

ENGINE_COMPONENT(AnimationHelper)

void AnimationHelper::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
}

} // namespace vr

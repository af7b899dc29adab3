#include "player/comments/ZAVDanMuNewControl.h"

namespace vr {

ENGINE_COMPONENT(ZAVDanMuNewControl)

void ZAVDanMuNewControl::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
}

} // namespace vr

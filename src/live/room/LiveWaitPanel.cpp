#include "live/room/LiveWaitPanel.h"

#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(LiveWaitPanel)

void LiveWaitPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().PauseVideo = false;
}

void LiveWaitPanel::Display() {
    BaseUIForm::Display();
    std::string id = waitType == WaitType::end ? "live_end" : "live_wait";
    if (Tip)
        Tip->SetText(LauguageMgr::GetInstance().ShowText(id).value_or(id));
}

} // namespace vr

#include "widgets/popups/ZAVLoadVideoErrorView.h"

#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoadVideoErrorView)

void ZAVLoadVideoErrorView::ShowToastViewWithText(const std::string& text) {
    BaseUIForm* shown = UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_LOAD_VIEW);
    if (shown && shown->sceneObject()->activeSelf())
        return;
    Open(PanelName::ZAV_LOAD_VIEW, text);
}

void ZAVLoadVideoErrorView::OnClose() {
    if (MediaController* player = MediaController::Instance())
        player->Next();
    CloseUIForm();
}

} // namespace vr

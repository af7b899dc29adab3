/*
 * Reports a failed video through the common toast and puts the manager's pause flag back
 * afterwards. Display saves UIPanelPauseVideo, Hiding restores it, and m_shown pairs the two. The
 * close button asks the player for its next video, if there is a player, and then closes the form.
 */
#include "widgets/popups/ZAVLoadVideoErrorView.h"

#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoadVideoErrorView)

void ZAVLoadVideoErrorView::ShowToastViewWithText(const std::string& text) {
    BaseUIForm* shown = UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_LOAD_VIEW);
    // The form can exist while hidden, so its active flag decides whether it counts as shown.
    if (shown && shown->sceneObject()->activeSelf())
        return;
    Open(PanelName::ZAV_LOAD_VIEW, text);
}

void ZAVLoadVideoErrorView::Awake() {
    ZAVCommonToastView::Awake();
    // no mask: the menu bar under the view stays usable
    CurrentUIType().UIForm_LucencyType = UIFormLucenyType::Pentrate;
}

void ZAVLoadVideoErrorView::Display() {
    // Saved before the base Display runs and only once per showing, so a repeated Display cannot
    // overwrite the earlier value.
    if (!m_shown)
        m_pausedBefore = UIManager::GetInstance()->UIPanelPauseVideo;
    m_shown = true;
    ZAVCommonToastView::Display();
}

void ZAVLoadVideoErrorView::Hiding() {
    ZAVCommonToastView::Hiding();
    // Without a Display before it, Hiding has no saved value to give back and leaves the flag
    // alone.
    if (m_shown)
        UIManager::GetInstance()->UIPanelPauseVideo = m_pausedBefore;
    m_shown = false;
}

void ZAVLoadVideoErrorView::OnClose() {
    if (MediaController* player = MediaController::Instance())
        player->Next();
    CloseUIForm();
}

} // namespace vr

/*
 * Turns wait and retry requests into forms obtained from UIManager. The wait view is looked up by
 * name each time, while the retry pop-up is remembered in m_pop so that its state can be asked for
 * later.
 */
#include "widgets/popups/FormsNetWaitUi.h"

#include "shell/forms/UIManager.h"
#include "widgets/popups/NetWaitPanel.h"

namespace vr {

namespace {

NetWaitPanel* LoadedWaitView() {
    return dynamic_cast<NetWaitPanel*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(NetWaitPanel::ResourcePath));
}

} // namespace

bool FormsNetWaitUi::ShowWaitView() {
    auto* view =
        dynamic_cast<NetWaitPanel*>(UIManager::GetInstance()->CreateUiForm(NetWaitPanel::ResourcePath));
    if (!view)
        return false;
    // Display restarts the panel's timed routine, so a view already active is left alone and keeps
    // its running time limit.
    if (!view->sceneObject()->activeSelf())
        view->Display();
    return true;
}

void FormsNetWaitUi::HideWaitView() {
    if (auto* view = LoadedWaitView(); view && view->sceneObject()->activeSelf())
        view->Hiding();
}

bool FormsNetWaitUi::IsWaitViewShowing() {
    auto* view = LoadedWaitView();
    return view && view->sceneObject()->activeInHierarchy();
}

bool FormsNetWaitUi::OpenRetryPopup(std::function<void()> onRetry, std::function<void()> onDismissed) {
    auto* pop = dynamic_cast<RequestFailurePopPanel*>(
        UIManager::GetInstance()->CreateUiForm(RequestFailurePopPanel::kResourcePath));
    if (!pop)
        return false;
    // Both callbacks are in place before Push opens the pop-up.
    pop->onPressed = std::move(onRetry);
    pop->onDismissed = std::move(onDismissed);
    pop->Push();
    m_pop = pop;
    return true;
}

bool FormsNetWaitUi::IsRetryPopupOpen() {
    return m_pop && m_pop->IsOpen();
}

} // namespace vr

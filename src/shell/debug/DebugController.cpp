/*
 * Gives three of the four buttons their click handlers the first time the component is enabled;
 * m_wired keeps a later enable from adding the same handlers again.
 */
#include "shell/debug/DebugController.h"

#include "community/VESKSigninMainWindow.h"
#include "net/login/UMeng.h"

namespace vr {

ENGINE_COMPONENT(DebugController)

void DebugController::OnEnable() {
    if (m_wired)
        return;
    m_wired = true;
    // CacheBtn has no action of its own.
    if (ProxyBtn)
        ProxyBtn->onClick.Add(this, [] { VESKSigninMainWindow::ShowWindow(true); });
    if (TestBtn)
        TestBtn->onClick.Add(this, [] { VESKSigninMainWindow::ShowWindow(false); });
    if (LogBtn)
        LogBtn->onClick.Add(this, [] { UMeng::Instance()->Login(); });
}

} // namespace vr

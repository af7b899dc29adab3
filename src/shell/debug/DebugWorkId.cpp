/*
 * Keeps the play list's current entry and, on a button press, asks WorkAPI to delete that work.
 * Awake subscribes to changes of the entry; the first OnEnable reads the entry already playing and
 * wires the button. DeleteCurrent then uses whatever entry came last and reports the outcome in a
 * toast.
 */
#include "shell/debug/DebugWorkId.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(DebugWorkId)

namespace {
void ToastText(const char* id) {
    ZAVToastPanel::Show(LauguageMgr::GetInstance().ShowText(id).value_or(""));
}
} // namespace

void DebugWorkId::Awake() {
    // the form manager never counts it among the shown forms
    CurrentUIType().UIForms_Type = UIFormType::Other;
    MainVideoPlayListController::GetInstance().AddOnPlayVideoChangeAction(
        {this, [this](const MainVideoPlayListController::Entry& entry) { OnWorkCallBack(entry); }});
}

void DebugWorkId::OnEnable() {
    if (m_wired)
        return;
    m_wired = true;
    // The subscription made in Awake tells of changes, so an entry that was playing before has to
    // be fetched once here.
    OnWorkCallBack(MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo());
    // the child may still count as inactive while the form is being shown
    auto* child = ZentraHelper::FindTheChildNode(sceneObject(), kButton);
    if (auto* button =
            child ? ZentraHelper::GetOrAddComponent<engine::Button>(&child->sceneObject()) : nullptr)
        button->onClick.Add(this, [this] { DeleteCurrent(); });
}

void DebugWorkId::OnWorkCallBack(const MainVideoPlayListController::Entry& entry) {
    m_current = entry;
}

void DebugWorkId::DeleteCurrent() {
    // With no entry, or one without a work id, nothing is sent.
    if (!m_current || m_current->workId.empty()) {
        ZAVToastPanel::Show("获取不到当前视频workId");
        return;
    }
    engine::Log::Info("当前作品" + ZAVUserSessionManager::CurUser().userId + " " + m_current->workId);
    WorkAPI::DeleteCurWork(m_current->workId, {this, [](const QHEmptyBody&) { ToastText("dele_success"); }},
                           {this, [](const std::string&) { ToastText("dele_failure"); }});
}

} // namespace vr

/*
 * A wait form that runs on a timer and closes itself if nobody hides it. Display starts the
 * routine, Hiding stops it, and url records which request the form currently stands for.
 */
#include "widgets/popups/NetWaitPanel.h"

#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(NetWaitPanel)

NetWaitPanel* NetWaitPanel::ShowFor(const std::string& requestUrl) {
    auto* view = dynamic_cast<NetWaitPanel*>(UIManager::GetInstance()->CreateUiForm(ResourcePath));
    if (!view)
        return nullptr;
    if (!view->sceneObject()->activeSelf())
        view->Display();
    // A later request takes over the form, after which HideFor for the earlier address no longer
    // matches and leaves it open.
    view->url = requestUrl;
    return view;
}

void NetWaitPanel::HideFor(const std::string& requestUrl) {
    auto* view = dynamic_cast<NetWaitPanel*>(UIManager::GetInstance()->GetBaseUIFormWithName(ResourcePath));
    if (view && view->sceneObject()->activeSelf() && view->url == requestUrl)
        view->Hiding();
}

void NetWaitPanel::Awake() {
    group = IGroup::Get(sceneObject());
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
}

void NetWaitPanel::Display() {
    BaseUIForm::Display();
    transform().SetAsLastSibling();
    group->SetItemActive("TimeOut", false);
    group->SetItemActive("Anim", false);
    // one routine per display, even when displayed again while it shows
    StopCoroutine(m_anim);
    m_anim = StartCoroutine(EnableAnim());
}

engine::Coroutine NetWaitPanel::EnableAnim() {
    // Counted from Display, the animation appears at 0.2 s, the timeout notice at 3.2 s, and the
    // form closes at 5.2 s. A wait under 0.2 s shows neither.
    co_await engine::Seconds(0.2);
    group->SetItemActive("Anim", true);
    co_await engine::Seconds(3);
    group->SetItemActive("TimeOut", true);
    co_await engine::Seconds(2);
    Hiding();
}

void NetWaitPanel::Hiding() {
    StopCoroutine(m_anim);
    if (group) {
        group->SetItemActive("Anim", false);
        group->SetItemActive("TimeOut", false);
    }
    // Forgets the request, so the next display does not inherit its address.
    url.clear();
    BaseUIForm::Hiding();
}

} // namespace vr

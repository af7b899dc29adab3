/*
 * Shows a person's page to a guest inside a live room. Display hands UserId to the page header,
 * which fetches and lays out its own data, while Refresh fetches the user's record for the panel
 * itself. UserId must therefore be set before Display. ShowGuestLayout runs both at once and after
 * each header refresh, and a request counter keeps late answers from overwriting newer ones.
 */
#include "live/ui/LivePersonInfoPanel.h"

#include "community/person/ZAVPersonPageModels.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/images/LoadVideoCoverManager.h"

namespace vr {

ENGINE_COMPONENT(LivePersonInfoPanel)

namespace {
// Drops the cover loads still queued. It runs before the page is shown and after it is hidden, so
// neither side spends loads on covers of the other.
void ClearCoverQueue() {
    if (auto* covers = LoadVideoCoverManager::Instance())
        covers->ClearTask();
}
} // namespace

void LivePersonInfoPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void LivePersonInfoPanel::Start() {
    if (CloseBtn)
        EventTriggerListener::BindClick(CloseBtn.get(), this, [this] { CloseUiFormWithModel(false); });
    // the header lays itself out for the user it fetched; the guest's buttons are put back after it
    if (auto* header = PersonPageInfoController.get())
        header->RefreshDataHandler.Add(this, [this](const std::string&) { ShowGuestLayout(); });
}

void LivePersonInfoPanel::Display() {
    ClearCoverQueue();
    BaseUIForm::Display();
    if (auto* header = PersonPageInfoController.get()) {
        // The id goes in before RefreshView, which would otherwise work with the previous user.
        header->UserId = UserId;
        header->RefreshView();
    }
    Refresh();
    ShowGuestLayout();
}

void LivePersonInfoPanel::Hiding() {
    BaseUIForm::Hiding();
    ClearCoverQueue();
}

// Shows the guest's button group and hides the publish button; a name not found in the scene is
// skipped.
void LivePersonInfoPanel::ShowGuestLayout() {
    if (auto* o = sceneObject()->FindDescendant("GuestOtherButtonContainerObjc"))
        o->SetActive(true);
    if (auto* o = sceneObject()->FindDescendant("PublishButtonObjc"))
        o->SetActive(false);
}

void LivePersonInfoPanel::Refresh() {
    if (LoadingView)
        LoadingView->Show();
    // Each call takes a new number. If call 1 answers after call 2 has started, 1 no longer equals
    // m_request, so its data is dropped and the loading view stays up for call 2.
    int request = ++m_request;
    std::string id = UserId;
    OnRequestSuccessDelegate<UserResult> success{this, [this, request, id](const UserResult& answer) {
                                                     // asked again, or for someone else, since
                                                     if (request != m_request || id != UserId)
                                                         return;
                                                     if (LoadingView)
                                                         LoadingView->Hide();
                                                     UserInfo = answer;
                                                     // An answer without a user counts as not followed.
                                                     isFollowUser =
                                                         UserInfo.user && UserInfo.user->followStatus == 1;
                                                     ZAVUserSessionManager::OpenMemberUpdateUserInfo(nullptr);
                                                 }};
    // a failed fetch must not leave the loading view over the header for good
    OnRequestFailDelegate failure{this, [this, request](const std::string& message) {
                                      // Every failure is logged, even an outdated one, but only
                                      // the newest request may hide the loading view.
                                      engine::Log::Warning("[Live Person Info]: " + message);
                                      if (request == m_request && LoadingView)
                                          LoadingView->Hide();
                                  }};
    ZAVPersonPageModel::GetPersonalUserInfoGuest(id, std::move(success), std::move(failure));
}

} // namespace vr

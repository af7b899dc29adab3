// A user's person header inside the live scene, as the person page shows it to a guest.
#pragma once

#include "community/person/ZAVPersonPageInfoController.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/popups/ZAVLoadingView.h"

#include <string>

namespace vr {

class LivePersonInfoPanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "LiveScene/LivePersonInfoPanel";

    std::string UserId;
    engine::Ref<ZAVPersonPageInfoController> PersonPageInfoController;
    engine::Ref<engine::SceneObject> CloseBtn;
    engine::Ref<ZAVLoadingView> LoadingView;
    UserResult UserInfo;
    bool isFollowUser{false};

    // Fetches the shown user as a guest sees them.
    void Refresh();

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hiding() override;
    static void Describe(engine::TypeBuilder<LivePersonInfoPanel>& b) {
        DescribeForm(b);
        b.Field("PersonPageInfoController", &LivePersonInfoPanel::PersonPageInfoController)
            .Field("CloseBtn", &LivePersonInfoPanel::CloseBtn)
            .Field("LoadingView", &LivePersonInfoPanel::LoadingView);
    }

private:
    // The guest's buttons, whoever the header takes the user for.
    void ShowGuestLayout();
    int m_request{0};
};

} // namespace vr

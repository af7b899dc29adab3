// The phone's personal page: the user's details and head picture, the activity banners, and the entries
// to login and logout, account deletion, the daily sign-in, going live, viewer settings, help, about,
// permission settings and rating the app.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/records/ConfigRecords.h"
#include "shell/panels/Home_PanelBase.h"
#include "shell/phone/PageView.h"

#include <optional>

namespace vr {

class Home_UserCenterPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> SigninBtn, LoginBtn, HelpBtn, AboutAsBtn, DeviceSetingBtn, RightSetingBtn,
        NiceBtn, AccountCancellationBtn, ExitLoginBtn, BackBtn, OpenLiveBtn;
    engine::Ref<engine::SceneObject> UserInfoPanel;
    engine::Ref<engine::Text> nickNameText, idText, shellText, descText;
    engine::Ref<engine::RawImage> headImg;
    engine::Ref<engine::SceneObject> M_ActivityItemPanel;
    engine::Ref<PageView> pageView;
    std::string activityItem{"MobileHome/M_ActivityItem"};
    engine::Ref<engine::SceneObject> activityParent;
    std::optional<ActivityInfoList> activityInfoList;

    // The market address of the app for a device name (lower case).
    static std::string MarketPrefix(const std::string& deviceName);
    // The account-deletion page of the app's web host for an access token.
    static std::string WriteOffAddress(const std::string& host, const std::string& token);

    void Refresh() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_UserCenterPanel>& b);

private:
    void ShowUser();
    void ShowLoggedOut();
    void SetLiveButton();
    void RequestBanners();
    void BuildBanners();
    void OnOpenLive();
    void OnAccountCancellation();
    void OnNice();
    int m_bannerRequest{0};
    // Each time the page is left; a live check asked before the last one is stale.
    int m_liveShowing{0};
};

} // namespace vr

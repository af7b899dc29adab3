/*
 * Runs the user centre page: account details, links to other panels, an activity banner strip and
 * the entry to live broadcasting. Each enabling picks the logged-in or logged-out layout, asking
 * for fresh user data first when there is a session. Start wires the buttons and requests the
 * banners once. Answers from the server arrive later, so two counters, one for banner requests and
 * one for showings of the page, let the callbacks drop answers that are out of date. Actions that
 * need an account send a logged-out user to the login instead.
 */
#include "shell/phone/Home_UserCenterPanel.h"

#include "community/VESKSigninMainWindow.h"
#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "net/api/WorkAPI.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomePanels.h"
#include "shell/state/AppConfig.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/ZAVCommonImageUnit.h"

namespace vr {

ENGINE_COMPONENT(Home_UserCenterPanel)

namespace {
// Switches the button's whole object, so a hidden button takes no presses. An unassigned button is
// skipped.
void Active(const engine::Ref<engine::Button>& b, bool on) {
    if (b)
        b->sceneObject()->SetActive(on);
}
void Msg(const std::string& text) {
    if (auto* panels = PanelManager::instence())
        panels->ShowMsg(text);
}
} // namespace

void Home_UserCenterPanel::Describe(engine::TypeBuilder<Home_UserCenterPanel>& b) {
    Home_PanelBase::Describe(b);
    using P = Home_UserCenterPanel;
    b.Field("SigninBtn", &P::SigninBtn)
        .Field("LoginBtn", &P::LoginBtn)
        .Field("HelpBtn", &P::HelpBtn)
        .Field("AboutAsBtn", &P::AboutAsBtn)
        .Field("DeviceSetingBtn", &P::DeviceSetingBtn)
        .Field("RightSetingBtn", &P::RightSetingBtn)
        .Field("NiceBtn", &P::NiceBtn)
        .Field("AccountCancellationBtn", &P::AccountCancellationBtn)
        .Field("ExitLoginBtn", &P::ExitLoginBtn)
        .Field("BackBtn", &P::BackBtn)
        .Field("OpenLiveBtn", &P::OpenLiveBtn)
        .Field("UserInfoPanel", &P::UserInfoPanel)
        .Field("nickNameText", &P::nickNameText)
        .Field("idText", &P::idText)
        .Field("shellText", &P::shellText)
        .Field("descText", &P::descText)
        .Field("headImg", &P::headImg)
        .Field("M_ActivityItemPanel", &P::M_ActivityItemPanel)
        .Field("pageView", &P::pageView)
        .Field("activityItem", &P::activityItem)
        .Field("activityParent", &P::activityParent);
}

// Picks the store link for a device by looking for parts of its model name. The search is
// case-sensitive and its parts are lower case, so the name must be in lower case already, as
// OnNice makes it.
std::string Home_UserCenterPanel::MarketPrefix(const std::string& name) {
    // The tests run in order and the first hit wins: a name holding both "mi" and "sm" gets the
    // mimarket link. A name with none of the parts falls through to the general market link at the
    // end.
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("vivo"))
        return "vivomarket://details?id=";
    if (has("huawei") || has("honor"))
        return "appmarket://details?id=";
    if (has("mi"))
        return "mimarket://details?id=";
    if (has("oppo") || has("pacm00"))
        return "market://details?id=";
    if (has("sm"))
        return "samsungapps://details?id=";
    return "market://details?id=";
}

// Joins the parts as they are, without escaping the token. Host H and token T give
// H/token-login?tmpToken=T&source=app&to=/write-off; the slash after the host is added here, so
// the host should come without one.
std::string Home_UserCenterPanel::WriteOffAddress(const std::string& host, const std::string& token) {
    return host + "/token-login?tmpToken=" + token + "&source=app&to=/write-off";
}

// Also called directly, by Refresh and after a logout, to redraw the page without hiding it. It
// must therefore stay fit to run while the page is already showing.
void Home_UserCenterPanel::OnEnable() {
    if (SigninBtn) {
        // its components' enable behaviour runs again
        SigninBtn->sceneObject()->SetActive(false);
        SigninBtn->sceneObject()->SetActive(true);
    }
    if (!ZAVUserSessionManager::IsLogin()) {
        ShowLoggedOut();
        return;
    }
    const User& user = ZAVUserSessionManager::CurUser();
    // Until the answer comes, the page keeps the layout it had. The login is checked again in the
    // callback because the session may have ended during the wait; a failed update shows the
    // logged-out layout.
    ZAVUserSessionManager::OpenMemberUpdateUserInfo({this,
                                                     [this](bool ok) {
                                                         if (ok && ZAVUserSessionManager::IsLogin())
                                                             ShowUser();
                                                         else
                                                             ShowLoggedOut();
                                                     }},
                                                    &user);
}

// Call it only with a session present. The user is read again here, after the update, rather than
// passed in from before the request.
void Home_UserCenterPanel::ShowUser() {
    const User& user = ZAVUserSessionManager::CurUser();
    if (nickNameText)
        nickNameText->SetText(user.nickName);
    if (idText)
        idText->SetText("ID:" + user.userCode);
    if (shellText)
        shellText->SetText(std::to_string(user.shells));
    if (descText)
        descText->SetText(user.intro);
    if (headImg)
        if (auto* loader = ImageLoaderManager::Instance())
            loader->LoadCacheImage(
                headImg.get(),
                ZAVCommonImageUnit::GetHeadImageUrl(user.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL),
                engine::Resources::LoadTexture("default_photos"));
    Active(ExitLoginBtn, true);
    Active(AccountCancellationBtn, true);
    if (UserInfoPanel)
        UserInfoPanel->SetActive(true);
    Active(LoginBtn, false);
}

// The mirror of ShowUser: a button or panel switched in one has to be switched in the other, or it
// keeps the state of the previous layout.
void Home_UserCenterPanel::ShowLoggedOut() {
    Active(ExitLoginBtn, false);
    Active(AccountCancellationBtn, false);
    if (UserInfoPanel)
        UserInfoPanel->SetActive(false);
    Active(LoginBtn, true);
}

// The live button is not part of OnEnable, so it needs its own call. The banners are left as they
// are.
void Home_UserCenterPanel::Refresh() {
    OnEnable();
    SetLiveButton();
}

void Home_UserCenterPanel::Start() {
    // The path is kept as a bare pointer until the press, so pass only strings that outlive the
    // button, such as the PanelName constants.
    auto open = [this](const engine::Ref<engine::Button>& b, const char* path) {
        if (b)
            b->onClick.Add(this, [path] { OpenPhonePanel(path); });
    };
    auto on = [this](const engine::Ref<engine::Button>& b, std::function<void()> action) {
        if (b)
            b->onClick.Add(this, std::move(action));
    };
    on(LoginBtn, [] { UMeng::Instance()->Login(); });
    on(SigninBtn, [] { VESKSigninMainWindow::ShowWindow(true); });
    open(HelpBtn, PanelName::Mobile_Help_PANEL);
    open(AboutAsBtn, PanelName::Mobile_AboutUs_PANEL);
    open(DeviceSetingBtn, PanelName::Mobile_SelectVRGlass_PANEL);
    open(RightSetingBtn, PanelName::Mobile_RightSeting_PANEL);
    on(NiceBtn, [this] { OnNice(); });
    on(AccountCancellationBtn, [this] { OnAccountCancellation(); });
    // After the logout OnEnable runs again, finds no session and shows the login button.
    on(ExitLoginBtn, [this] { ZAVUserSessionManager::LoginOut_Mobile({this, [this] { OnEnable(); }}, {}); });
    on(OpenLiveBtn, [this] { OnOpenLive(); });
    on(BackBtn, [] { PanelBack(); });
    RequestBanners();
    Active(AccountCancellationBtn, true);
    SetLiveButton();
}

// The button is hidden only when a server configuration is present and marks "live" as grayscale.
// Without a configuration it stays visible.
void Home_UserCenterPanel::SetLiveButton() {
    bool gray = AppConfig::ServerConfig && AppConfig::ServerConfig->IsGrayscale("live");
    Active(OpenLiveBtn, !gray);
}

// Each request takes the next number and its callbacks carry that number along. If request 2
// starts before request 1 is answered, the answer to 1 no longer matches m_bannerRequest and is
// dropped.
void Home_UserCenterPanel::RequestBanners() {
    int asked = ++m_bannerRequest;
    WorkAPI::GetActivityConfig({this,
                                [this, asked](const ActivityInfoList& list) {
                                    if (asked != m_bannerRequest)
                                        return;
                                    activityInfoList = list;
                                    BuildBanners();
                                }},
                               {this, [this, asked](const std::string&) {
                                    // A failed request still goes to BuildBanners, which hides the
                                    // strip when no list has been received.
                                    if (asked == m_bannerRequest)
                                        BuildBanners();
                                }});
}

// Adds banner objects without removing earlier ones, so it is meant to build the strip once, after
// the single request from Start.
void Home_UserCenterPanel::BuildBanners() {
    // No list and an empty list are treated alike: the whole strip disappears instead of leaving a
    // blank area.
    if (!activityInfoList || activityInfoList->activityList.empty()) {
        if (M_ActivityItemPanel)
            M_ActivityItemPanel->SetActive(false);
        return;
    }
    if (M_ActivityItemPanel)
        M_ActivityItemPanel->SetActive(true);
    auto tmpl = engine::Resources::LoadTemplate(activityItem);
    if (!tmpl || !activityParent)
        return;
    const auto& list = activityInfoList->activityList;
    for (size_t i = 0; i < list.size(); ++i) {
        auto* object = engine::Instantiate(tmpl, activityParent.get());
        object->SetName("Banner" + std::to_string(i));
        // Banners stand 345 units apart from a first position of 180: three of them lie at 180,
        // 525 and 870.
        object->transform().SetLocalPosition({180 + 345 * float(i), -39.73846f, 0});
        if (auto* item = object->GetComponent<ActivityItem>()) {
            // Both addresses are set before OnInit, so that the item has them when it initialises.
            item->content_url = list[i].url;
            item->image_url = list[i].icon;
            item->OnInit();
        }
    }
    // The content width follows the same step of 345 plus 15: three banners need 345 * 3 + 15 =
    // 1050. Change the step here and in the positions together.
    if (auto* rt = activityParent->GetComponent<engine::RectTransform>())
        rt->SetSizeDelta({345 * float(list.size()) + 15, 75.474f});
    // Comes last, when the banners exist and the content has its final size.
    if (pageView)
        pageView->Init();
}

// Ends the current showing. A live check asked for during showing 4 finds 5 here after the user
// leaves, and is ignored even if the page is open again by then.
void Home_UserCenterPanel::OnDisable() {
    ++m_liveShowing;
}

// Asks the server whether this account may broadcast, then opens the matching panel, shows a
// message or goes to the broadcast scene.
void Home_UserCenterPanel::OnOpenLive() {
    if (!ZAVUserSessionManager::IsLogin()) {
        UMeng::Instance()->Login();
        return;
    }
    // An answer that comes after the user left this page, or for a login that has ended, changes nothing:
    // it must not open a panel or the broadcast scene over wherever the user went.
    std::string asker = ZAVUserSessionManager::CurUser().userId;
    // The showing number and the user's id are copied at the press. The number catches leaving and
    // coming back, the id catches a change of account; the stack and hierarchy checks make sure
    // this page is the one in front.
    WorkAPI::GetLiveVerified({this,
                              [this, asker, showing = m_liveShowing](const LiveVerified& v) {
                                  auto* panels = PanelManager::instence();
                                  if (showing != m_liveShowing || !panels ||
                                      panels->CurrentShowPanel.get() != this ||
                                      !sceneObject()->activeInHierarchy() ||
                                      !ZAVUserSessionManager::IsLogin() ||
                                      ZAVUserSessionManager::CurUser().userId != asker)
                                      return;
                                  // The white list is tested before the state: an account outside
                                  // it gets the explanation panel whatever its state says.
                                  if (v.isInWhiteList == 0) {
                                      OpenPhonePanel(PanelName::Mobile_Liveillustrate_PANEL);
                                  } else if (v.state == 0) {
                                      // State 0 leads to the identity check, 1 only reports that
                                      // it is in progress, 2 goes on to broadcasting, and other
                                      // values are reported as bad data.
                                      OpenPhonePanel(PanelName::Mobile_LiveCertif_PANEL);
                                  } else if (v.state == 1) {
                                      Msg("账号直播认证中");
                                  } else if (v.state == 2) {
                                      // Leaving the panel and loading the scene both wait for the
                                      // callback of the turn to landscape.
                                      HomeFacade::instence().SetOrientationLandscape([] {
                                          PanelBack();
                                          engine::SceneManager::LoadScene("CreateLiveBroadcast");
                                      });
                                  } else {
                                      Msg("数据异常");
                                  }
                              }},
                             {this, [](const std::string&) { Msg("网络异常"); }});
}

void Home_UserCenterPanel::OnAccountCancellation() {
    // Start shows this button whatever the login state, so a press without a session is possible
    // and leads to the login.
    if (!ZAVUserSessionManager::IsLogin()) {
        UMeng::Instance()->Login();
        return;
    }
    // the address carries the access token: it goes to the web view only, never to the log
    std::string url = WriteOffAddress(HomeFacade::instence().H5Host, ZAVUserSessionManager::GetToken());
    if (auto* panels = PanelManager::instence())
        panels->ShowWebView(url, "", false);
}

// Opens this app's store page. The model name decides the link's prefix and the app's identifier
// completes it.
void Home_UserCenterPanel::OnNice() {
    std::string name = engine::SystemInfo::deviceModel();
    // MarketPrefix compares lower-case parts only. The cast matters because std::tolower is
    // undefined for negative values, which a plain char can hold for bytes outside ASCII.
    for (auto& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    engine::Log::Info("设备名称: " + name);
    platform::Services::share().OpenUrl(MarketPrefix(name) + engine::Application::identifier());
}

} // namespace vr

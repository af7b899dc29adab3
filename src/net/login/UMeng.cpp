/*
 * Runs the one-key login and its fallbacks. Login asks the Android plug-in for a token, the answer
 * arrives as a scene message, and a token goes on to ZAVUserSessionManager, while an unsupported
 * device or a failure that is not silent leads to the verification-code form. Orientation is read
 * anew at each step, so turning the device between request and answer changes which screens show
 * the result.
 */
#include "net/login/UMeng.h"

#include "engine/app/Screen.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "net/login/LoginFlow.h"
#include "net/login/PageLinks.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/services/Util.h"

namespace vr {

ENGINE_COMPONENT(UMeng)

namespace {

// Codes of the plug-in that end an attempt without a word (the user left its page, say).
bool IsSilentFailure(const std::string& code) {
    return code == "700000" || code == "700002";
}

bool OrientationIsLandscape() {
    auto o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

void PhoneMessage(const std::string& text) {
    // Without a panel manager the message is dropped.
    if (auto* panels = PanelManager::instence())
        panels->ShowMsg(text);
}

} // namespace

UMeng* UMeng::Instance() {
    auto& slot = engine::LastInstance<UMeng>();
    if (!slot) {
        auto* object = engine::SceneObject::Create(kObjectName);
        // Awake enters the new component in the slot, and the return below counts on that having
        // happened by the time AddComponent is done.
        object->AddComponent<UMeng>();
    }
    return slot.get();
}

void UMeng::Awake() {
    auto& slot = engine::LastInstance<UMeng>();
    // The first instance keeps the slot; a later one doesn't displace it.
    if (!slot)
        slot = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void UMeng::OnDestroy() {
    auto& slot = engine::LastInstance<UMeng>();
    // Only the registered instance empties the slot, so the end of a duplicate leaves the live one
    // reachable.
    if (slot == this)
        slot.reset();
}

void UMeng::Init() {
    platform::Services::androidPlugin().InitOneKeyLogin(Util::AppChannel(),
                                                        engine::Log::IsEnabled() ? "True" : "False");
    // Keeps Login from binding the plug-in a second time.
    umeng = true;
}

void UMeng::SDKLog(const std::string& text) {
    engine::Log::Info("[友盟] " + text);
}

bool UMeng::IsLandscapeModel() {
    // Either sign is enough: a screen of 1920 by 1080 counts as landscape even when the reported
    // orientation says otherwise.
    return OrientationIsLandscape() || engine::Screen::width() > engine::Screen::height();
}

void UMeng::Login() {
    // Counted before the branch, so clicks that go straight to the code form are included.
    EventDotManager::main().Dot(EventDot::register_click);
    if (unSupportedOneKeyLogin) {
        OpenOtherLoginView();
        return;
    }
    // the start-up binds the plug-in before any login is offered; a build without it binds here
    if (!umeng)
        Init();
    const PageLinks& links = PageLinks::Current();
    // The last argument follows the reported orientation alone; unlike IsLandscapeModel it takes
    // no account of the screen's size.
    platform::Services::androidPlugin().GetLoginToken("隐私政策", links.privacyPolicy, "用户协议",
                                                      links.userAgreement,
                                                      OrientationIsLandscape() ? "1" : "0");
}

void UMeng::OpenOtherLoginView() {
    if (IsLandscapeModel())
        UIManager::GetInstance()->ShowUIForms(PanelName::VESK_LOGIN_PANEL);
    else if (auto* panels = PanelManager::instence())
        panels->OpenPanel(PanelName::Mobile_Login_PANEL, nullptr, "");
}

void UMeng::UnSupportedQuickLogin(const std::string& reason) {
    // No form opens here: the flag makes the next Login go straight to the fallback.
    SDKLog(reason);
    unSupportedOneKeyLogin = true;
}

void UMeng::GetLoginTokenSuccess(const std::string& token) {
    // the token is a credential: never in the log
    SDKLog("一键登录Token: ");
    ZAVUserSessionManager::LoginForOneKey(
        token, {this, [this](const LoginResult& result) { OnLoginSuccess(result); }},
        {this, [this](const std::string& message) { OnLoginFailure(message); }});
}

void UMeng::GetLoginTokenFailed(const std::string& code) {
    SDKLog("一键登录Token失败: " + code);
    if (!IsSilentFailure(code))
        OpenOtherLoginView();
}

void UMeng::GetLoginTokenError(const std::string& message) {
    SDKLog("一键登录Token异常: " + message);
}

void UMeng::UIOnClick(const std::string& description) {
    SDKLog("按键响应: " + description);
}

void UMeng::OnLoginSuccess(const LoginResult& result) {
    if (IsLandscapeModel()) {
        LoginFlow::Land(result);
        return;
    }
    // the phone screens have no onboarding
    if (auto* panels = PanelManager::instence())
        panels->RefreshCurrentPanel();
    PhoneMessage(LauguageMgr::GetInstance().ShowText("login_success").value_or(""));
}

void UMeng::OnLoginFailure(const std::string& message) {
    if (IsLandscapeModel())
        LoginFlow::ShowMessage(message);
    else
        PhoneMessage(message);
}

} // namespace vr

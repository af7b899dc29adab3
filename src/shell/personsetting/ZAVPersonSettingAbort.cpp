/*
 * Shows the app version and opens three documents in one web view. Each button's handler picks an
 * address and a title id, and Open starts the view's slide before it hands both over.
 */
#include "shell/personsetting/ZAVPersonSettingAbort.h"

#include "engine/app/Application.h"
#include "engine/tween/Tweens.h"
#include "net/login/PageLinks.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingAbort)

void ZAVPersonSettingAbort::Start() {
    if (VersionText)
        VersionText->SetText("V" + engine::Application::version());
    if (privacyButton)
        privacyButton->onClick.Add(this, [this] { OnClickPrivacyPolicy(); });
    if (userProtocolButton)
        userProtocolButton->onClick.Add(this, [this] { OnClickUserProtocol(); });
    if (openSourceButton)
        openSourceButton->onClick.Add(this, [this] { OnClickOpenSourceCode(); });
}

void ZAVPersonSettingAbort::ClickTab() {
    // Without the object there is no slide, but Open still configures SettingWebView if it is set.
    if (!webViewObj)
        return;
    webViewObj->SetActive(true);
    engine::Transform& t = webViewObj->transform();
    engine::Vec3 p = t.localPosition();
    // Back to the hidden x first, so each click plays the slide from its start; y and z are kept.
    t.SetLocalPosition({kHiddenX, p.y, p.z});
    engine::Tweens::LocalMoveX(t, kShownX, 1);
}

void ZAVPersonSettingAbort::Open(const std::string& address, const char* titleId) {
    ClickTab();
    if (SettingWebView)
        SettingWebView->ConfigWebView(address,
                                      LauguageMgr::GetInstance().ShowText(titleId).value_or(std::string()));
}

void ZAVPersonSettingAbort::OnClickPrivacyPolicy() {
    // The language is read at each click, so a change applies to the next opening.
    Open(PageLinks::Current().PrivacyPolicyFor(LauguageMgr::GetInstance().GetCurrentType()),
         "person_setting_privacy_policy");
}

void ZAVPersonSettingAbort::OnClickUserProtocol() {
    Open(PageLinks::Current().UserAgreementFor(LauguageMgr::GetInstance().GetCurrentType()),
         "person_setting_user_policy");
}

void ZAVPersonSettingAbort::OnClickOpenSourceCode() {
    // Unlike the other two, this address does not depend on the language; only its title does.
    Open(PageLinks::Current().openSourceNotice, "person_setting_open_source_code");
}

} // namespace vr

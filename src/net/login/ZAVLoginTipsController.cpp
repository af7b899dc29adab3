/*
 * Holds three small components around login: a popup that offers to log in or cancel, a filler for
 * the login form's localized labels, and the agreement text whose links open on release. They
 * share no state.
 */
#include "net/login/ZAVLoginTipsController.h"

#include "engine/ui/Selectable.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/RichTextLinkOpener.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoginTipsController)
ENGINE_COMPONENT(ZAVLoginTextController)
ENGINE_COMPONENT(ZAVLoginAgreementController)

void ZAVLoginTipsController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
}

void ZAVLoginTipsController::Start() {
    if (CancelBtn)
        CancelBtn->onClick.Add(
            this, [] { UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_LOGIN_TIP_PANEL, false); });
    if (GoLoginBtn)
        GoLoginBtn->onClick.Add(this, [] {
            // The popup closes before the login scene is asked for. The handler captures nothing
            // and finds the popup by its panel name.
            UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_LOGIN_TIP_PANEL, false);
            ZAVUserSessionManager::ShowLoginSence();
        });
}

void ZAVLoginTextController::Start() {
    auto& texts = LauguageMgr::GetInstance();
    // An unbound label is skipped, and a text that is not found leaves its label empty.
    auto set = [](engine::Ref<engine::Text>& label, std::optional<std::string> text) {
        if (label)
            label->SetText(text.value_or(std::string()));
    };
    set(title, texts.ShowText("login_title"));
    set(phoneTitle, texts.ShowText("phone_title"));
    set(codeTitle, texts.ShowText("code_title"));
    set(getCodeTitle, texts.ShowText("code_get"));
    set(tipeTitle, texts.ShowText("login_tip"));
    set(agreementTitle, texts.ShowText("login_description"));
    set(loginTitle, texts.ShowText("login"));
}

void ZAVLoginAgreementController::Start() {
    // Added only when absent, so a Selectable already on the object is kept.
    if (!GetComponent<engine::Selectable>())
        sceneObject()->AddComponent<engine::Selectable>();
}

void ZAVLoginAgreementController::OnPointerUp(const engine::PointerEvent& e) {
    // A release away from a link yields no address and does nothing.
    if (auto link = RichTextLinkOpener::LinkAt(*sceneObject(), e.position))
        RichTextLinkOpener::OpenWebAddress(*link);
}

} // namespace vr

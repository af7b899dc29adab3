/*
 * Drives login by phone number and code. Start wires the buttons and field events and puts the
 * default area code on show. Asking for a code sets inGetCode, and from then on Update owns the
 * wait: it lowers countDown, writes the seconds on the button and finally restores both fields. A
 * login needs the agreement tick and a number and code that pass the LoginFlow checks; on success
 * the form is closed before LoginFlow takes the result. The area code lives in areaNum and is
 * mirrored on up to two labels.
 */
#include "net/login/ZAVLoginController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"
#include "net/api/QHUserAPI.h"
#include "net/login/LoginFlow.h"
#include "net/login/ZAVLoginHelper.h"
#include "net/login/ZAVPhoneAreaPannel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <regex>

namespace vr {

ENGINE_COMPONENT(ZAVLoginController)

namespace {

// An unbound field reads as empty text, so a form without an invitation field logs in with an
// empty invitation code.
std::string TextOf(const engine::Ref<ZAVInputField>& field) {
    return field ? field->text() : std::string();
}

} // namespace

void ZAVLoginController::ShowLoginController(engine::SceneObject* parent) {
    if (auto tmpl = engine::Resources::LoadTemplate(PanelName::ZAV_LOGIN_PANEL))
        engine::Instantiate(tmpl, parent);
}

void ZAVLoginController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::HideOther;
}

void ZAVLoginController::Start() {
    OnIsCheckValueState();
    // The label has to be found before the UpdateArea call below, or the default area code would
    // not reach areaText.
    if (areaButton)
        if (engine::Transform* label =
                ZentraHelper::FindTheChildNode(areaButton->sceneObject(), "Text (TMP)"))
            areaText = label->sceneObject().GetComponent<engine::Text>();
    UpdateArea(LoginFlow::DefaultAreaCode());
    // The handler is captured by value because the listener runs after this lambda's own
    // parameters are gone. An unbound button is skipped.
    auto bind = [this](engine::Ref<engine::Button>& button, void (ZAVLoginController::*handler)()) {
        if (button)
            button->onClick.Add(this, [this, handler] { (this->*handler)(); });
    };
    bind(areaButton, &ZAVLoginController::OnAreaButtonClick);
    bind(loginButton, &ZAVLoginController::OnLoginButtonClick);
    bind(getCodeButton, &ZAVLoginController::OnGetCodeButtonClick);
    bind(checkButton, &ZAVLoginController::OnCheckButtonClick);
    bind(forwardButton, &ZAVLoginController::OnForwardButtonClick);
    auto edits = [this](engine::Ref<ZAVInputField>& field,
                        void (ZAVLoginController::*changed)(const std::string&),
                        void (ZAVLoginController::*ended)(const std::string&)) {
        if (!field)
            return;
        field->onValueChanged.Add(this, [this, changed](std::string text) { (this->*changed)(text); });
        field->onEndEdit.Add(this, [this, ended](std::string text) { (this->*ended)(text); });
    };
    edits(phoneField, &ZAVLoginController::OnPhoneFieldTextChange,
          &ZAVLoginController::OnPhoneFieldEndEditing);
    edits(verifyField, &ZAVLoginController::OnVerifyFieldTextChange,
          &ZAVLoginController::OnVerifyFieldEndEditing);
}

void ZAVLoginController::Update() {
    if (!inGetCode)
        return;
    // From 120 with a 0.02 s frame, 119.98 is left and the button shows 119s. A frame that goes
    // from 0.01 to -0.01 would floor to -1, so the text is held at 0s; the next frame finds
    // nothing left and falls through to the reset.
    if (countDown > 0) {
        countDown -= engine::Time::deltaTime();
        SetCodeButtonText(fmt::format("{}s", std::max(0, static_cast<int>(std::floor(countDown)))));
        return;
    }
    // The wait is refilled here and not when a code is asked for, so countDown must be full again
    // before inGetCode lets the next request in.
    countDown = kResendSeconds;
    inGetCode = false;
    SetCodeButtonText(LauguageMgr::GetInstance().ShowText("code_get").value_or(std::string()));
}

void ZAVLoginController::SetCodeButtonText(const std::string& text) {
    if (getCodeButton)
        if (auto* label = getCodeButton->sceneObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(text);
}

bool ZAVLoginController::IsNumbered(const std::string& text) {
    return LoginFlow::IsNumbered(text);
}

bool ZAVLoginController::IsHandset(const std::string& text) {
    // A 1, a second digit of 3, 4, 5, 7, 8 or 9, then nine digits.
    static const std::regex kHandset("^1+[345789]+[0-9]{9}");
    // The length check replaces an end anchor: nine digits must follow the two + parts, so in 11
    // characters each part can take only one. A start of 13 can pass, while 12 fails on the second
    // digit and 113 leaves only eight digits for the tail.
    return text.size() == 11 && std::regex_search(text, kHandset);
}

void ZAVLoginController::OnPhoneFieldTextChange(const std::string& text) {
    engine::Log::Info(fmt::format("[Login]: the phone number changed ({} characters)", text.size()));
}

void ZAVLoginController::OnPhoneFieldEndEditing(const std::string&) {
    engine::Log::Info("[Login]: the phone number was entered");
}

void ZAVLoginController::OnVerifyFieldTextChange(const std::string& text) {
    engine::Log::Info(fmt::format("[Login]: the code changed ({} characters)", text.size()));
}

void ZAVLoginController::OnVerifyFieldEndEditing(const std::string&) {
    engine::Log::Info("[Login]: the code was entered");
}

void ZAVLoginController::OnCheckButtonClick() {
    isChecked = !isChecked;
    OnIsCheckValueState();
}

// Start calls this too, so the picture agrees with isChecked before the first tap.
void ZAVLoginController::OnIsCheckValueState() {
    if (!checkButton)
        return;
    if (auto* tick = checkButton->sceneObject()->GetComponentInChildren<engine::RawImage>(true))
        tick->texture =
            engine::Resources::LoadTexture(isChecked ? "Login_tip_checked" : "Login_tip_unchecked");
}

void ZAVLoginController::OnAreaButtonClick() {
    CloseUIForm();
    // the chosen area comes back here, and this form with it
    ZAVPhoneAreaPannel::Choose({this, [this](const std::string& code) {
                                    // The labels are written before the form is shown again, so it
                                    // comes back with the new code.
                                    UpdateArea(code);
                                    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_LOGIN_PANEL);
                                }});
}

void ZAVLoginController::UpdateArea(const std::string& code) {
    areaNum = code;
    if (areaText)
        areaText->SetText("+" + areaNum);
    // Both references may point to one label, and then the write above is enough. For code 86 the
    // labels read +86 while areaNum stays 86.
    if (codeNum && codeNum.get() != areaText.get())
        codeNum->SetText("+" + areaNum);
}

void ZAVLoginController::OnGetCodeButtonClick() {
    if (inGetCode)
        return;
    std::string number = TextOf(phoneField);
    // A refused number leaves before inGetCode is set, so the user can correct it and ask again at
    // once.
    if (!LoginFlow::PhoneForCode(number, areaNum, LoginFlow::ShowTip))
        return;
    // the wait starts with the request, whatever its answer
    inGetCode = true;
    QHUserAPI::GetSmsCode(number, SmsCodeScene::login, areaNum,
                          {this, [](const QHEmptyBody&) { LoginFlow::ShowTip("code_send_success"); }},
                          {this, [](const std::string& message) { LoginFlow::ShowMessage(message); }});
}

void ZAVLoginController::OnLoginButtonClick() {
    // The tick comes first: without it neither field is looked at.
    if (!isChecked) {
        LoginFlow::ShowToast("login_limit_1");
        return;
    }
    std::string number = TextOf(phoneField);
    std::string code = TextOf(verifyField);
    // The shown code wins over areaNum, so a label of +86 gives 86; areaNum serves only when
    // codeNum is not bound.
    std::string area = codeNum ? LoginFlow::WithoutPlus(codeNum->text()) : areaNum;
    // The checks stop at the first failure, so a bad number leaves the code unchecked.
    if (!LoginFlow::PhoneForLogin(number, area, LoginFlow::ShowTip) ||
        !LoginFlow::Code(code, LoginFlow::ShowTip))
        return;
    ZAVUserSessionManager::LoginForSms(
        number, code, area,
        {this,
         [this](const LoginResult& result) {
             // Land works from the result alone, and nothing after the close reads a field of this
             // form.
             CloseAndDestroy();
             LoginFlow::Land(result);
         }},
        {this, [](const std::string& message) { LoginFlow::ShowMessage(message); }}, TextOf(InvitationCode),
        1);
}

void ZAVLoginController::OnForwardButtonClick() {
    // Dropping the onboarding choices means that the gender and avatar steps preselect nothing the
    // next time they open.
    ZAVLoginHelper::Clear();
    CloseAndDestroy();
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
    HideIme();
}

void ZAVLoginController::CloseAndDestroy() {
    UIManager* ui = UIManager::GetInstance();
    ui->CloseUIForms(PanelName::ZAV_LOGIN_PANEL, false);
    ui->DestoryUIForm(PanelName::ZAV_LOGIN_PANEL);
}

void ZAVLoginController::HideIme() {
    LoginFlow::HideIme();
}

void ZAVLoginController::ShowToast(const std::string& text) {
    ZAVCommonTipView::OpenTipViewWithText(text, nullptr, false);
}

} // namespace vr

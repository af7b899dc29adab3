/*
 * Runs two SMS-code forms on one shared base, and the pop-up that ends a number change. The base
 * wires the two buttons and counts down per frame once a form's successful code request has set
 * isStartTimer. The deletion form has the code checked, then unregisters the user and logs out.
 * The change form binds the new number and hands it to the pop-up, whose buttons log out and lead
 * to the main menu.
 */
#include "net/account/ZAVPersonSettingCodeForms.h"

#include "community/person/ZAVPersonPageModels.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "net/account/ZAVPersonSettingUnRegisterController.h"
#include "net/api/QHUserAPI.h"
#include "net/login/LoginFlow.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingAccountVerificationController)
ENGINE_COMPONENT(ZAVPersonSettingChangePhoneNumberController)
ENGINE_COMPONENT(ZAVPersonSettingChangePhoneNumberPanel)
ENGINE_COMPONENT(ZAVPersonSettingChangePhoneNumberSuccessController)
ENGINE_COMPONENT(ZAVPersonSettingChangePhoneNumberSuccessPanel)

namespace {

// An unset field reads like one left blank, so callers need no null test of their own.
std::string TextOf(const engine::Ref<ZAVInputField>& field) {
    return field ? field->text() : std::string();
}

// A button that is not set is passed over, and the rest of the form still gets its handlers.
void BindClick(engine::Ref<engine::Button>& button, engine::Object* owner, std::function<void()> action) {
    if (button)
        button->onClick.Add(owner, std::move(action));
}

} // namespace

// The handlers call virtual methods, so each click lands in the derived form's own version.
void ZAVPersonSettingCodeForm::Start() {
    BindClick(getCodeButton, this, [this] { GetVerificationCode(); });
    BindClick(sureButton, this, [this] { ClickSureButton(); });
}

void ZAVPersonSettingCodeForm::Update() {
    if (!isStartTimer)
        return;
    // Counts in seconds of frame time, so the length does not depend on the frame rate. A first
    // frame of 0.5 s takes 120 to 119.5.
    m_Timer -= static_cast<float>(engine::Time::deltaTime());
    if (m_Timer >= 0) {
        if (VerificationImageBg)
            VerificationImageBg->sprite = engine::Resources::LoadSprite("Sprites/Common/CommonWhiteAphla4");
        // The cast drops the fraction: 119.5 shows as 119, and the last second shows as 0 until
        // the timer falls below zero.
        if (GetVerificationButtonText)
            GetVerificationButtonText->SetText(std::to_string(static_cast<int>(m_Timer)));
        return;
    }
    StopCountdown();
}

void ZAVPersonSettingCodeForm::StopCountdown() {
    if (VerificationImageBg)
        VerificationImageBg->sprite = engine::Resources::LoadSprite("Sprites/Common/CommonRed GradualBg");
    if (GetVerificationButtonText)
        GetVerificationButtonText->SetText("获取");
    isStartTimer = false;
    // Refilled here, because the answer that starts the next count sets only the flag.
    m_Timer = kSeconds;
}

void ZAVPersonSettingAccountVerificationController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void ZAVPersonSettingAccountVerificationController::Start() {
    ZAVPersonSettingCodeForm::Start();
    BindClick(closeButton, this, [this] { ClickClose(); });
    // areaTxt is not among the described fields, so it is looked up by node name. It stays null
    // when the content or the node is missing, which is why its uses test it.
    if (changAccountContent)
        if (engine::Transform* label =
                ZentraHelper::FindTheChildNode(changAccountContent.get(), "Text (TMP)"))
            areaTxt = label->sceneObject().GetComponent<engine::Text>();
    // Comes after the lookup, since it writes into areaTxt.
    ShowBoundPhone();
    m_started = true;
}

void ZAVPersonSettingAccountVerificationController::OnEnable() {
    // Returns before Start has looked up areaTxt. Without a bound phone it also returns, and the
    // code field and the timer keep their values.
    if (!m_started || ZAVUserSessionManager::CurUser().bindPhone.empty())
        return;
    ShowBoundPhone();
    if (VerificationInput)
        VerificationInput->SetText({});
    isStartTimer = false;
    m_Timer = kSeconds;
}

void ZAVPersonSettingAccountVerificationController::ShowBoundPhone() {
    const User& user = ZAVUserSessionManager::CurUser();
    if (user.bindPhone.empty())
        return;
    if (areaTxt)
        areaTxt->SetText("+" + user.areaCode);
    if (AccountInput)
        AccountInput->SetText(user.bindPhone);
}

void ZAVPersonSettingAccountVerificationController::GetVerificationCode() {
    // The area is read back from the label that ShowBoundPhone wrote; with no label it is an empty
    // string.
    std::string area = LoginFlow::WithoutPlus(areaTxt ? areaTxt->text() : std::string());
    // The count starts in the success callback, so a refused request shows its message and starts
    // none. A success during a running count leaves m_Timer alone: the count goes on and does not
    // restart.
    QHUserAPI::GetSmsCode(TextOf(AccountInput), SmsCodeScene::unregister, area,
                          {this, [this](const QHEmptyBody&) { isStartTimer = true; }},
                          {this, [](const std::string& message) { LoginFlow::ShowMessage(message); }});
}

void ZAVPersonSettingAccountVerificationController::ClickSureButton() {
    // Both texts are read once and captured by value, so the unregister call sends the same pair
    // that was checked, even if the fields are edited in between.
    std::string phone = TextOf(AccountInput);
    std::string code = TextOf(VerificationInput);
    if (phone.empty()) {
        LoginFlow::ShowToast("phone_input_placeholde");
        return;
    }
    if (code.empty()) {
        LoginFlow::ShowToast("code_input_placeholde");
        return;
    }
    // Two calls in a row: the code is checked first, and only a success goes on to UnregisterUser.
    // The scene is the one GetVerificationCode asked the code for.
    ZAVPersonPageModel::CheckSmsCode(
        phone, code, static_cast<int>(SmsCodeScene::unregister),
        {this,
         [this, phone, code](const QHEmptyBody&) {
             QHUserAPI::UnregisterUser(
                 phone, code, ZAVUserSessionManager::CurUser().userId,
                 {this,
                  [this](const QHEmptyBody&) {
                      ZAVUserSessionManager::TokenLogout();
                      UIManager::GetInstance()->CloseUIForms(
                          PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL, true);
                  }},
                 {this, [this](const std::string& message) {
                      // A failed deletion closes the form as well, and the server's message is
                      // shown as a toast.
                      UIManager::GetInstance()->CloseUIForms(
                          PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL, false);
                      LoginFlow::ShowToastMessage(message);
                  }});
         }},
        {this, [this](const std::string& message) {
             // A code that fails the check destroys the form, not just closes it as a failed
             // deletion does.
             CloseAndDestroy();
             LoginFlow::ShowToastMessage(message);
         }});
}

void ZAVPersonSettingAccountVerificationController::CloseAndDestroy() {
    UIManager* ui = UIManager::GetInstance();
    ui->CloseUIForms(PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL, false);
    ui->DestoryUIForm(PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL);
}

void ZAVPersonSettingAccountVerificationController::ClickClose() {
    UIManager* ui = UIManager::GetInstance();
    ui->CloseUIForms(PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL, true);
    ui->ShowUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL);
}

void ZAVPersonSettingChangePhoneNumberController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void ZAVPersonSettingChangePhoneNumberController::Start() {
    ZAVPersonSettingCodeForm::Start();
    if (auto* close = ZentraHelper::AddChildNodeCompnent<engine::Button>(sceneObject(), "CloseButton"))
        close->onClick.Add(this, [this] {
            CloseAndOpenNewUiForm(PanelName::ZAV_MAIN_MENU_PANEL);
            UIManager::GetInstance()->DestoryUIForm(
                PanelName::m_ZAV_PERSON_SETTING_CHANGE_PHONE_NUMBER_PANEL);
        });
    // The label is written before the description, because AreaCode reads the label. With area
    // code 86 the label becomes "+86" and the description names "+86" followed by the bound phone.
    // Without a bound phone the label keeps the text it already had.
    const User& user = ZAVUserSessionManager::CurUser();
    if (!user.bindPhone.empty() && areaNum)
        areaNum->SetText("+" + user.areaCode);
    if (desc)
        desc->SetText("当前使用的手机号是+" + AreaCode() + " " + user.bindPhone +
                      "，更换手机号后，下次登陆可使用新手机号登陆请输入新的手机号");
}

// The label is where this form keeps its area, so the requests and the pop-up all get what is on
// display.
std::string ZAVPersonSettingChangePhoneNumberController::AreaCode() const {
    return LoginFlow::WithoutPlus(areaNum ? areaNum->text() : std::string());
}

bool ZAVPersonSettingChangePhoneNumberController::CheckNumber(const std::string& number,
                                                              const std::string& area) const {
    // Tested before the length, so that a blank field gets its own toast and not the one about the
    // digit count.
    if (number.empty()) {
        LoginFlow::ShowToast("phone_input_placeholde");
        return false;
    }
    if (!LoginFlow::LengthFits(number, area)) {
        LoginFlow::ShowToast("phone_number_count_error");
        return false;
    }
    return true;
}

void ZAVPersonSettingChangePhoneNumberController::GetVerificationCode() {
    std::string number = TextOf(AccountInput);
    std::string area = AreaCode();
    if (!CheckNumber(number, area))
        return;
    QHUserAPI::GetSmsCode(number, SmsCodeScene::bindphone, area,
                          {this, [this](const QHEmptyBody&) { isStartTimer = true; }},
                          {this, [](const std::string& message) { LoginFlow::ShowToastMessage(message); }});
}

void ZAVPersonSettingChangePhoneNumberController::ClickSureButton() {
    // Number and area are captured by value below, so the success callback can pass them on after
    // this form has closed.
    std::string number = TextOf(AccountInput);
    std::string area = AreaCode();
    if (!CheckNumber(number, area))
        return;
    QHUserAPI::Bindphone(
        number, TextOf(VerificationInput), area,
        {this,
         [number, area](const QHEmptyBody&) {
             UIManager* ui = UIManager::GetInstance();
             ui->CloseUIForms(PanelName::m_ZAV_PERSON_SETTING_CHANGE_PHONE_NUMBER_PANEL, false);
             // Null both when no form was created and when it is of another type; the change form
             // is already closed by then, and no pop-up follows.
             auto* pop = dynamic_cast<ZAVPersonSettingChangePhoneNumberSuccessPanel*>(
                 ui->CreateUiForm(PanelName::m_ZAV_PERSON_CHANGE_PHONE_NUMBER_SUCCESS_PANEL));
             if (!pop)
                 return;
             // Filled before the push, because the pop-up's Start builds its sentence from these
             // two fields.
             pop->newAreaNumber = area;
             pop->newPhoneNumber = number;
             ui->PushWithStyle(pop, PushStyle::Scale);
         }},
        {this, [](const std::string& message) { LoginFlow::ShowToastMessage(message); }});
}

void ZAVPersonSettingChangePhoneNumberPanel::Start() {
    if (engine::Transform* cancel = ZentraHelper::FindTheChildNode(sceneObject(), "CancelButton"))
        ZentraHelper::GetOrAddComponent<engine::Button>(&cancel->sceneObject())->onClick.Add(this, [] {
            UIManager::GetInstance()->CloseUIForms(PanelName::m_ZAV_PERSON_SETTING_CHANGE_PHONE_NUMBER_PANEL,
                                                   false);
        });
}

void ZAVPersonSettingChangePhoneNumberSuccessController::RefreshDescription(const std::string& number) {
    // The plus is added here, so the caller passes the number without one.
    if (description)
        description->SetText("下次请使用新手机号+" + number + "登陆");
}

void ZAVPersonSettingChangePhoneNumberSuccessPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
}

void ZAVPersonSettingChangePhoneNumberSuccessPanel::Start() {
    BindClick(SureButton, this, [this] { LogOutForTheNewNumber(); });
    BindClick(CloseBtn, this, [this] { LogOutForTheNewNumber(); });
    // Area 86 and number 555 are joined to "86-555", which the description then shows as
    // "+86-555".
    if (auto* text =
            sceneObject()->GetComponentInChildren<ZAVPersonSettingChangePhoneNumberSuccessController>(true))
        text->RefreshDescription(newAreaNumber + "-" + newPhoneNumber);
}

void ZAVPersonSettingChangePhoneNumberSuccessPanel::LogOutForTheNewNumber() {
    // No callbacks are passed: the pop-up closes and the menu is shown without waiting for the
    // outcome of the logout.
    ZAVUserSessionManager::LoginOut(nullptr, nullptr);
    UIManager* ui = UIManager::GetInstance();
    ui->CloseUIForms(PanelName::m_ZAV_PERSON_CHANGE_PHONE_NUMBER_SUCCESS_PANEL, false);
    ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    if (auto* menu = ZAVMainMenuPanelController::Loaded())
        menu->playVideoNum = 0;
}

} // namespace vr

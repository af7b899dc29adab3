/*
 * Runs the SMS login form: it checks the input, requests a code, counts down to the next request
 * and hands the login to the session. The area code comes from HomeFacade, is written to the
 * labels on enable and is read back from the label when a button is pressed. Two flags guard the
 * requests: inGetCode blocks another code request and drives the countdown in Update, and
 * isLogining blocks a second login while one is running.
 */
#include "shell/phone/HomeLogin.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(HomeLogin)

namespace {
// True for an empty string too, so callers also test the length.
bool AllDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}
void Show(const std::string& text) {
    if (auto* panels = PanelManager::instence())
        panels->ShowMsg(text);
}
void ShowKey(const std::string& key) {
    Show(LauguageMgr::GetInstance().ShowText(key).value_or(""));
}
std::string FieldText(const engine::Ref<ZAVInputField>& field) {
    return field ? field->text() : std::string();
}
} // namespace

void HomeLogin::Describe(engine::TypeBuilder<HomeLogin>& b) {
    // The base class goes first, so the inherited fields are described along with these.
    Home_PanelBase::Describe(b);
    b.Field("areaButton", &HomeLogin::areaButton)
        .Field("areaText", &HomeLogin::areaText)
        .Field("loginButton", &HomeLogin::loginButton)
        .Field("getCodeButton", &HomeLogin::getCodeButton)
        .Field("backButton", &HomeLogin::backButton)
        .Field("checkToggle", &HomeLogin::checkToggle)
        .Field("phoneField", &HomeLogin::phoneField)
        .Field("verifyField", &HomeLogin::verifyField)
        .Field("invitationCodeField", &HomeLogin::invitationCodeField)
        .Field("areaNum_Text", &HomeLogin::areaNum_Text);
}

// For area "86" a number of 10 digits fails and one of 11 passes; for other areas both pass.
bool HomeLogin::IsPhoneNumber(const std::string& phone, const std::string& areaCode) {
    if (!AllDigits(phone) || phone.size() < 7 || phone.size() > 13)
        return false;
    return areaCode != "86" || phone.size() == 11;
}

// The label reads "+86" but the checks and requests need "86", so the plus is removed. Without the
// label, the code comes straight from HomeFacade.
std::string HomeLogin::AreaCode() const {
    std::string code = areaNum_Text ? areaNum_Text->text() : HomeFacade::instence().phoneAreaValue.code;
    code.erase(std::remove(code.begin(), code.end(), '+'), code.end());
    return code;
}

void HomeLogin::SetCodeLabel(const std::string& text) {
    if (!getCodeButton)
        return;
    if (auto* label = getCodeButton->sceneObject()->GetComponentInChildren<engine::Text>(true))
        label->SetText(text);
}

// Runs on each enable, so an area changed in the meantime appears here. The running countdown is
// left alone: hiding the page does not allow an earlier resend.
void HomeLogin::OnEnable() {
    std::string shown = "+" + HomeFacade::instence().phoneAreaValue.code;
    if (areaText)
        areaText->SetText(shown);
    // Both references may point at the same label, which is then written once.
    if (areaNum_Text && areaNum_Text.get() != areaText.get())
        areaNum_Text->SetText(shown);
    // A successful login leaves this flag set, so it is cleared here for the next visit.
    isLogining = false;
    for (auto* field : {phoneField.get(), verifyField.get(), invitationCodeField.get()})
        if (field)
            field->SetTextWithoutNotify("");
}

void HomeLogin::Start() {
    if (areaButton)
        areaButton->onClick.Add(this, [this] { OnAreaButtonClick(); });
    if (loginButton)
        loginButton->onClick.Add(this, [this] { OnLoginButtonClick(); });
    if (getCodeButton)
        getCodeButton->onClick.Add(this, [this] { OnGetCodeButtonClick(); });
    if (backButton)
        backButton->onClick.Add(this, [this] { OnBack(); });
    // A countdown that is already running keeps its label.
    if (!inGetCode)
        SetCodeLabel(LauguageMgr::GetInstance().ShowText("code_get").value_or(""));
}

void HomeLogin::Update() {
    if (!inGetCode)
        return;
    if (codeingTime > 0) {
        // Counts down by frame time and shows whole seconds rounded down: 119.98 reads "119s". A
        // last step from 0.01 to -0.01 is held at 0 and reads "0s"; the next frame then takes the
        // reset below.
        codeingTime -= float(engine::Time::deltaTime());
        SetCodeLabel(std::to_string(int(std::floor(std::max(codeingTime, 0.f)))) + "s");
        return;
    }
    // Refilled now, so the next request starts from the full 120 seconds.
    codeingTime = kCountdown;
    inGetCode = false;
    SetCodeLabel(LauguageMgr::GetInstance().ShowText("code_get").value_or(""));
}

void HomeLogin::OnAreaButtonClick() {
    if (auto* panels = PanelManager::instence())
        panels->OpenPanel(PanelName::Mobile_PhoneArea_PANEL, nullptr, PanelName::Mobile_Login_PANEL);
}

void HomeLogin::OnBack() {
    if (auto* panels = PanelManager::instence())
        panels->BackToLastPanel();
}

// Refuses while the countdown runs. Input that is too short or not all digits gets one message, a
// wrong count of digits another: 5 digits give "login_limit_2", while 14 digits, or 10 for area
// "86", give "phone_number_count_error".
void HomeLogin::OnGetCodeButtonClick() {
    if (inGetCode)
        return;
    std::string phone = FieldText(phoneField);
    std::string area = AreaCode();
    if (phone.size() < 7 || !AllDigits(phone)) {
        ShowKey("login_limit_2");
        return;
    }
    if (phone.size() > 13 || (area == "86" && phone.size() != 11)) {
        ShowKey("phone_number_count_error");
        return;
    }
    // Set before the request goes out, so a second click is refused at once and Update starts
    // counting without waiting for the reply.
    inGetCode = true;
    QHUserAPI::GetSmsCode(phone, SmsCodeScene::login, area,
                          {this, [](const QHEmptyBody&) { ShowKey("code_send_success"); }},
                          {this, [](const std::string& message) { Show(message); }});
}

// Checks the tick, then the number, then the code, and stops at the first failure, so one message
// is shown at a time.
void HomeLogin::OnLoginButtonClick() {
    if (isLogining)
        return;
    // A missing toggle counts as not ticked.
    if (!checkToggle || !checkToggle->isOn()) {
        ShowKey("login_limit_1");
        return;
    }
    std::string phone = FieldText(phoneField);
    std::string area = AreaCode();
    if (!IsPhoneNumber(phone, area)) {
        ShowKey("login_limit_2");
        return;
    }
    std::string code = FieldText(verifyField);
    // At least six digits are needed: "12345" is refused and "123456" passes. There is no upper
    // limit here.
    if (code.size() <= 5 || !AllDigits(code)) {
        ShowKey("login_limit_3");
        return;
    }
    // Stays set until the login fails or the page is enabled again, so repeated clicks send one
    // login.
    isLogining = true;
    ZAVUserSessionManager::LoginForSms(phone, code, area,
                                       {this,
                                        [](const LoginResult&) {
                                            // The login page is left first, and the success
                                            // message is shown after that.
                                            if (auto* panels = PanelManager::instence())
                                                panels->BackToLastPanel();
                                            ShowKey("login_success");
                                        }},
                                       {this,
                                        [this](const std::string& message) {
                                            Show(message);
                                            // Allows another try with the fields as they were
                                            // typed.
                                            isLogining = false;
                                        }},
                                       FieldText(invitationCodeField), 1);
}

} // namespace vr

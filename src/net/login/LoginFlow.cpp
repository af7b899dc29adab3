/*
 * Checks accounts and codes, requests verification codes and leads the user on after a login. A
 * check returns true, or hands the text id of the first broken rule to its callback and returns
 * false, so callers pass ShowTip to tell the user or an empty callback to check silently.
 * RequestCode runs these checks before it sends, and the caller's pending flag covers the time
 * from sending to the answer.
 */
#include "net/login/LoginFlow.h"

#include "engine/core/SceneObject.h"
#include "net/api/QHUserAPI.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/services/Util.h"
#include "widgets/TextExtension.h"
#include "widgets/VESKTextExtension.h"
#include "widgets/input/ImeManager.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>

namespace vr {

namespace {

std::string Localised(const std::string& textId) {
    return LauguageMgr::GetInstance().ShowText(textId).value_or(std::string());
}

} // namespace

// The result is always false, so a check can report and fail in a single return statement.
bool LoginFlow::Refused(const char* textId, const Refusal& refuse) {
    if (refuse)
        refuse(textId);
    return false;
}

bool LoginFlow::IsNumbered(const std::string& text) {
    // all_of is true for an empty string, so emptiness needs its own test. Signs, spaces and
    // multi-byte digits fall outside '0' to '9' and are refused.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool LoginFlow::LengthFits(const std::string& number, const std::string& areaCode) {
    size_t length = TextExtension::CharacterCount(number);
    if (length < 7 || length > 13)
        return false;
    // A number of 10 characters passes the range above but fails here under "86", while under "1"
    // it is accepted. The comparison is exact, so "+86" would slip past the rule of 11.
    return areaCode != "86" || length == 11;
}

bool LoginFlow::PhoneForCode(const std::string& number, const std::string& areaCode, const Refusal& refuse) {
    // Short numbers share the digit rule's text: "12345" is refused with login_limit_2 here, but
    // with phone_number_count_error in PhoneForLogin. What is left for LengthFits is a number over
    // 13 characters, or one that is not 11 long under 86.
    if (TextExtension::CharacterCount(number) < 7 || !IsNumbered(number))
        return Refused("login_limit_2", refuse);
    if (!LengthFits(number, areaCode))
        return Refused("phone_number_count_error", refuse);
    return true;
}

bool LoginFlow::PhoneForLogin(const std::string& number, const std::string& areaCode, const Refusal& refuse) {
    if (!IsNumbered(number))
        return Refused("login_limit_2", refuse);
    if (!LengthFits(number, areaCode))
        return Refused("phone_number_count_error", refuse);
    return true;
}

bool LoginFlow::Email(const std::string& address, const Refusal& refuse) {
    return VESKTextExtension::EmailIsSure(address) || Refused("VESK_Email_IS_SURE", refuse);
}

bool LoginFlow::Code(const std::string& code, const Refusal& refuse) {
    if (TextExtension::CharacterCount(code) < 6 || !IsNumbered(code))
        return Refused("code_input_error", refuse);
    return true;
}

std::string LoginFlow::WithoutPlus(const std::string& areaCode) {
    std::string out = areaCode;
    // Every plus goes, not just a leading one; a code without any is returned unchanged.
    std::erase(out, '+');
    return out;
}

void LoginFlow::RequestCode(bool phone, const std::string& account, const std::string& areaCode,
                            SmsCodeScene scene, std::weak_ptr<void> owner, bool& pending,
                            std::function<void()> sent) {
    if (pending)
        return;
    // The plus is stripped for the check alone; the request below gets the area code as it was
    // passed in.
    if (phone ? !PhoneForCode(account, WithoutPlus(areaCode), ShowTip) : !Email(account, ShowTip))
        return;
    // Set only once the checks have passed, so a refused account can be corrected and sent again
    // at once.
    pending = true;
    // `pending` lives in the owner: it is touched only while the owner does
    auto answered = [owner, &pending] {
        // The lock is held until the flag is written, so the owner can't be destroyed between the
        // test and the write.
        auto alive = owner.lock();
        if (alive)
            pending = false;
        return alive != nullptr;
    };
    OnRequestSuccessDelegate<QHEmptyBody> onSent = [answered, sent](const QHEmptyBody&) {
        if (!answered())
            return;
        if (sent)
            sent();
        ShowTip("code_send_success");
    };
    OnRequestFailDelegate failed = [answered](const std::string& message) {
        if (answered())
            ShowMessage(message);
    };
    if (phone)
        QHUserAPI::GetSmsCode(account, scene, areaCode, onSent, failed);
    else
        QHUserAPI::GetSmsCodeEmail(account, scene, areaCode, onSent, failed);
}

void LoginFlow::ShowTip(const std::string& textId) {
    ZAVCommonTipView::OpenTipViewWithText(Localised(textId), nullptr, false);
}

void LoginFlow::ShowMessage(const std::string& message) {
    ZAVCommonTipView::OpenTipViewWithText(TextExtension::EscapeRichText(message), nullptr, false);
}

void LoginFlow::ShowToast(const std::string& textId) {
    ZAVToastPanel::Show(Localised(textId));
}

void LoginFlow::ShowToastMessage(const std::string& message) {
    ZAVToastPanel::Show(TextExtension::EscapeRichText(message));
}

void LoginFlow::Land(const LoginResult& result) {
    UIManager* ui = UIManager::GetInstance();
    if (result.isRegister == 1) {
        EventDotManager::main().Dot(EventDot::registered_users, {Util::AppChannel()});
        ui->ShowUIForms(PanelName::ZAV_LOGIN_GENDER_PANEL);
        // A new account stops here and gets neither the main menu nor the recover event.
        return;
    }
    ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    // The form is shown before it is looked up, and the lookup can still give null, in which case
    // the counter is left alone.
    if (auto* menu = ZAVMainMenuPanelController::Loaded())
        menu->playVideoNum = 0;
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
}

std::string LoginFlow::DefaultAreaCode() {
    return LauguageMgr::GetInstance().GetCurrentType() == "en_US" ? "1" : "86";
}

void LoginFlow::HideIme() {
    // Looked up by name on each call; without the object or its component nothing happens.
    if (auto* object = engine::SceneObject::Find("ImeManager"))
        if (auto* ime = object->GetComponent<ImeManager>())
            ime->Hide();
}

} // namespace vr

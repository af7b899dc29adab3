// What the login and account screens share: the input rules of accounts and codes, the tips and toasts
// they show, and where a login in the headset lands.
#pragma once

#include "net/api/SmsCodeScene.h"
#include "net/records/UserRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class LoginFlow final {
public:
    // Told the text id of the rule an input breaks.
    using Refusal = std::function<void(const std::string& textId)>;

    // One or more decimal digits and nothing else.
    static bool IsNumbered(const std::string& text);
    // 7 to 13 characters, and exactly 11 under the area code 86 (given without its "+").
    static bool LengthFits(const std::string& number, const std::string& areaCode);
    // Before a code is asked for: fewer than 7 characters or anything but digits come first.
    static bool PhoneForCode(const std::string& number, const std::string& areaCode, const Refusal& refuse);
    // Before a login or a deletion: an empty or non-digit number first, then any wrong length.
    static bool PhoneForLogin(const std::string& number, const std::string& areaCode, const Refusal& refuse);
    static bool Email(const std::string& address, const Refusal& refuse);
    // At least 6 characters, all digits.
    static bool Code(const std::string& code, const Refusal& refuse);
    // "+86" -> "86".
    static std::string WithoutPlus(const std::string& areaCode);

    // The newer windows' code request: checks the account by its rules (the tip tells a refusal) and asks
    // for a code by SMS (the area code, with its "+", goes along) or by e-mail. While `pending` is set a tap
    // sends nothing. `sent` runs after a code went out, only while `owner` lives; then the tip tells the
    // user how it went.
    static void RequestCode(bool phone, const std::string& account, const std::string& areaCode,
                            SmsCodeScene scene, std::weak_ptr<void> owner, bool& pending,
                            std::function<void()> sent);

    // The localised text of the id in the common tip view.
    static void ShowTip(const std::string& textId);
    // A text of the server or the request layer in the tip view; it can carry no markup of its own.
    static void ShowMessage(const std::string& message);
    static void ShowToast(const std::string& textId);
    static void ShowToastMessage(const std::string& message);

    // After a login in the headset: a new account starts onboarding, any other returns to the playing
    // main menu.
    static void Land(const LoginResult& result);
    // The default area code of the VR login screens: 1 for "en_US", else 86.
    static std::string DefaultAreaCode();
    // Asks the in-VR keyboard to go away.
    static void HideIme();

private:
    static bool Refused(const char* textId, const Refusal& refuse);
};

} // namespace vr

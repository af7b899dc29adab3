// The two settings forms that check an SMS code with a 120 s countdown counted per frame: deleting the
// account after the check, and changing the bound phone number, with the latter's success pop-up.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/input/ZAVInputField.h"

#include <string>

namespace vr {

// What both forms share: the fields and the countdown of the get-code button, which stays clickable.
class ZAVPersonSettingCodeForm : public BaseUIForm {
public:
    // Length of one count, and the value the timer is put back to.
    static constexpr float kSeconds = 120;

    // Seconds left. It falls only while isStartTimer is set, and dips just below zero in the frame
    // that ends the count.
    float m_Timer{kSeconds};
    // Set by the success answer to a code request and cleared when the count ends; Update returns
    // at once without it.
    bool isStartTimer{false};
    // The phone number. The deletion form fills it with the bound phone, while the change form
    // reads the new number from it.
    engine::Ref<ZAVInputField> AccountInput;
    engine::Ref<ZAVInputField> VerificationInput;
    // Its sprite tells a running count from an idle button.
    engine::Ref<engine::Image> VerificationImageBg;
    // Shows the whole seconds left during a count and the button's caption after it.
    engine::Ref<engine::Text> GetVerificationButtonText;
    engine::Ref<engine::Button> getCodeButton;
    engine::Ref<engine::Button> sureButton;

    // An implementation has to set isStartTimer itself once the code is sent; the base starts no
    // count on the click.
    virtual void GetVerificationCode() = 0;
    virtual void ClickSureButton() = 0;

    // A derived form that overrides this must call it, or neither button gets its handler.
    void Start() override;
    void Update() override;

    // T is the concrete form, so the shared fields are registered with that form's own builder.
    // Each form's Describe calls this before it adds its fields.
    template <typename T> static void DescribeCodeForm(engine::TypeBuilder<T>& b) {
        DescribeForm(b);
        b.Field("AccountInput", &ZAVPersonSettingCodeForm::AccountInput)
            .Field("VerificationInput", &ZAVPersonSettingCodeForm::VerificationInput)
            .Field("VerificationImageBg", &ZAVPersonSettingCodeForm::VerificationImageBg)
            .Field("GetVerificationButtonText", &ZAVPersonSettingCodeForm::GetVerificationButtonText)
            .Field("getCodeButton", &ZAVPersonSettingCodeForm::getCodeButton)
            .Field("sureButton", &ZAVPersonSettingCodeForm::sureButton);
    }

protected:
    void StopCountdown();
};

// Deletes the account of the current user with a code sent for the unregister scene. The form
// works from the phone bound to the login, which it writes into its own fields.
class ZAVPersonSettingAccountVerificationController final : public ZAVPersonSettingCodeForm {
public:
    // The object under which Start looks for the area label.
    engine::Ref<engine::SceneObject> changAccountContent;
    // Found by Start, not described. It is also the source of the area sent with a code request.
    engine::Ref<engine::Text> areaTxt;
    engine::Ref<engine::Button> closeButton;

    void GetVerificationCode() override;
    void ClickSureButton() override;
    void ClickClose();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingAccountVerificationController>& b) {
        DescribeCodeForm(b);
        b.Field("changAccountContent", &ZAVPersonSettingAccountVerificationController::changAccountContent)
            .Field("closeButton", &ZAVPersonSettingAccountVerificationController::closeButton);
    }

private:
    // Copies area and number of the current user into the form, and changes nothing when no phone
    // is bound.
    void ShowBoundPhone();
    void CloseAndDestroy();
    // Set at the end of Start, so that an earlier OnEnable does not touch the form.
    bool m_started{false};
};

// Binds a new phone number to the login. Number and area pass CheckNumber both before a code is
// requested and before the binding is sent.
class ZAVPersonSettingChangePhoneNumberController final : public ZAVPersonSettingCodeForm {
public:
    // Data as well as display: it holds the area as "+86", and AreaCode reads it from here.
    engine::Ref<engine::Text> areaNum;
    engine::Ref<engine::Text> desc;

    void GetVerificationCode() override;
    void ClickSureButton() override;
    // The area code cannot be chosen here.
    void ClickAreaNum() {}

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingChangePhoneNumberController>& b) {
        DescribeCodeForm(b);
        b.Field("areaNum", &ZAVPersonSettingChangePhoneNumberController::areaNum)
            .Field("desc", &ZAVPersonSettingChangePhoneNumberController::desc);
    }

private:
    // Gives an empty string when the label is not set.
    std::string AreaCode() const;
    // The toast of the first rule the typed number breaks; false then.
    bool CheckNumber(const std::string& number, const std::string& area) const;
};

// The change-number form's cancel button.
class ZAVPersonSettingChangePhoneNumberPanel final : public engine::Component {
public:
    static constexpr const char* path = "ZAVPersonSettingChangePhoneNumberPanel";

    void Start() override;
};

class ZAVPersonSettingChangePhoneNumberSuccessController final : public engine::Component {
public:
    engine::Ref<engine::Text> description;

    // Expects area and number already joined and without a plus, such as "86-555".
    void RefreshDescription(const std::string& number);

    static void Describe(engine::TypeBuilder<ZAVPersonSettingChangePhoneNumberSuccessController>& b) {
        b.Field("description", &ZAVPersonSettingChangePhoneNumberSuccessController::description);
    }
};

// Both buttons log out: the next login uses the new number.
class ZAVPersonSettingChangePhoneNumberSuccessPanel final : public BaseUIForm {
public:
    static constexpr const char* path = "ZAVPersonSettingChangePhoneNumberSuccessPanel";

    // The opener sets both strings before it pushes the pop-up; Start reads them once, so a later
    // change does not reach the text.
    std::string newPhoneNumber;
    std::string newAreaNumber;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Button> SureButton;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingChangePhoneNumberSuccessPanel>& b) {
        DescribeForm(b);
        b.Field("CloseBtn", &ZAVPersonSettingChangePhoneNumberSuccessPanel::CloseBtn)
            .Field("SureButton", &ZAVPersonSettingChangePhoneNumberSuccessPanel::SureButton);
    }

private:
    void LogOutForTheNewNumber();
};

} // namespace vr

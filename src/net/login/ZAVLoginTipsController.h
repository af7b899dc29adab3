// The pop-up that asks a signed-out user to log in; its login button starts the login flow.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVLoginTipsController final : public BaseUIForm {
public:
    engine::Ref<engine::Button> CancelBtn;
    engine::Ref<engine::Button> GoLoginBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVLoginTipsController>& b) {
        DescribeForm(b);
        b.Field("CancelBtn", &ZAVLoginTipsController::CancelBtn)
            .Field("GoLoginBtn", &ZAVLoginTipsController::GoLoginBtn);
    }
};

// Gives the older login form's fixed labels their words.
class ZAVLoginTextController final : public engine::Component {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> phoneTitle;
    engine::Ref<engine::Text> codeTitle;
    engine::Ref<engine::Text> getCodeTitle;
    engine::Ref<engine::Text> agreementTitle;
    engine::Ref<engine::Text> tipeTitle;
    engine::Ref<engine::Text> loginTitle;
    engine::Ref<engine::Text> phonePlaceHolderTitle;
    engine::Ref<engine::Text> smsCodeTitle;

    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVLoginTextController>& b) {
        b.Field("title", &ZAVLoginTextController::title)
            .Field("phoneTitle", &ZAVLoginTextController::phoneTitle)
            .Field("codeTitle", &ZAVLoginTextController::codeTitle)
            .Field("getCodeTitle", &ZAVLoginTextController::getCodeTitle)
            .Field("agreementTitle", &ZAVLoginTextController::agreementTitle)
            .Field("tipeTitle", &ZAVLoginTextController::tipeTitle)
            .Field("loginTitle", &ZAVLoginTextController::loginTitle)
            .Field("phonePlaceHolderTitle", &ZAVLoginTextController::phonePlaceHolderTitle)
            .Field("smsCodeTitle", &ZAVLoginTextController::smsCodeTitle);
    }
};

// Opens the link under the pointer in the agreement text; only web addresses open.
class ZAVLoginAgreementController final : public engine::Component,
                                          public engine::PointerDownHandler,
                                          public engine::PointerUpHandler {
public:
    bool useMainCamera{true};

    // A selectable of its own, so that the text takes pointer presses.
    void Start() override;
    // Taken so that the release comes here too.
    void OnPointerDown(const engine::PointerEvent&) override {}
    void OnPointerUp(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVLoginAgreementController>& b) {
        b.Field("useMainCamera", &ZAVLoginAgreementController::useMainCamera);
    }
};

} // namespace vr

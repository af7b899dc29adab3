// The first step of deleting the account: the server's deletion notice, then the delete-account form.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/http/RequestCallbacks.h"
#include "net/records/ConfigRecords.h"
#include "net/records/QHHTTPResult.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVPersonSettingUnRegisterController final : public BaseUIForm {
public:
    QHAgreementResult agreementResult;
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> sureButton;

    void ClickClose();
    void ClickSureUnRegisterButton();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingUnRegisterController>& b) {
        DescribeForm(b);
        b.Field("Text", &ZAVPersonSettingUnRegisterController::Text)
            .Field("closeButton", &ZAVPersonSettingUnRegisterController::closeButton)
            .Field("sureButton", &ZAVPersonSettingUnRegisterController::sureButton);
    }
};

// A marker kept across scene loads; a second one removes itself.
class ZAVPersonSettingNavigation final : public engine::Component {
public:
    static ZAVPersonSettingNavigation* Instance();

    void Awake() override;
    void OnDestroy() override;
};

} // namespace vr

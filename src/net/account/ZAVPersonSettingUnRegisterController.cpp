/*
 * Shows the account deletion notice and leads on to the delete-account form; nothing is deleted
 * here. Enabling the form fetches the agreement into its text, and confirming swaps this form for
 * the next one. The second component keeps a single marker object alive, with Instance, Awake and
 * OnDestroy sharing one LastInstance slot.
 */
#include "net/account/ZAVPersonSettingUnRegisterController.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "net/api/ApiRequest.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingUnRegisterController)
ENGINE_COMPONENT(ZAVPersonSettingNavigation)

void ZAVPersonSettingUnRegisterController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonSettingUnRegisterController::Start() {
    // Either button may be unassigned; its handler is then just not attached.
    if (closeButton)
        closeButton->onClick.Add(this, [this] { ClickClose(); });
    if (sureButton)
        sureButton->onClick.Add(this, [this] { ClickSureUnRegisterButton(); });
}

void ZAVPersonSettingUnRegisterController::OnEnable() {
    WorkAPI::GetAgreement(1,
                          {this,
                           [this](const QHAgreementResult& answer) {
                               // The answer is kept even when there is no text widget to show it.
                               agreementResult = answer;
                               if (Text)
                                   Text->SetText(TextExtension::EscapeRichText(answer.content));
                           }},
                          {this, [](const std::string& message) {
                               // A failure is only logged, so the text and agreementResult stay as
                               // they were.
                               engine::Log::Error("ZAVPersonSettingUnRegisterController" + message);
                           }});
}

void ZAVPersonSettingUnRegisterController::ClickClose() {
    CloseUiFormWithModel(false);
}

void ZAVPersonSettingUnRegisterController::ClickSureUnRegisterButton() {
    UIManager* ui = UIManager::GetInstance();
    // This form closes before the next is pushed. After that the method uses only the local ui
    // pointer and none of its own members.
    ui->CloseUIForms(PanelName::ZAV_PERSON_SETTING_UNREGISTER_PANEL, false);
    ui->Push(ui->CreateUiForm(PanelName::VESK_DELETE_ACCOUNT));
}

ZAVPersonSettingNavigation* ZAVPersonSettingNavigation::Instance() {
    auto& slot = engine::LastInstance<ZAVPersonSettingNavigation>();
    if (!slot)
        slot = engine::SceneObject::FindObjectOfType<ZAVPersonSettingNavigation>(true);
    return slot.get();
}

void ZAVPersonSettingNavigation::Awake() {
    auto& slot = engine::LastInstance<ZAVPersonSettingNavigation>();
    // Instance may have stored this very object before its Awake ran, so only a different holder
    // makes this one a duplicate.
    if (slot && slot.get() != this) {
        engine::Destroy(sceneObject());
        return;
    }
    slot = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void ZAVPersonSettingNavigation::OnDestroy() {
    auto& slot = engine::LastInstance<ZAVPersonSettingNavigation>();
    // A duplicate destroyed in Awake comes through here too, and must not empty the slot of the
    // surviving instance.
    if (slot == this)
        slot.reset();
}

} // namespace vr

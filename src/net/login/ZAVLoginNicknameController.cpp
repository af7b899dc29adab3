/*
 * Takes the nickname and sends it with the gender and avatar held in ZAVLoginHelper as one user
 * update. Next refuses an empty name, stores the name and builds the list of changes from what was
 * chosen. Success closes the form and opens the main menu; failure shows the message and leaves
 * the form open for another try.
 */
#include "net/login/ZAVLoginNicknameController.h"

#include "net/login/LoginFlow.h"
#include "net/login/ZAVLoginHelper.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoginNicknameController)

void ZAVLoginNicknameController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVLoginNicknameController::Start() {
    if (nextButton)
        nextButton->onClick.Add(this, [this] { OnNextButtonClick(); });
    if (forwardButton)
        forwardButton->onClick.Add(this, [this] { OnForwardButtonClick(); });
}

void ZAVLoginNicknameController::OnNextButtonClick() {
    std::string name = inputField ? inputField->text() : std::string();
    if (name.empty()) {
        LoginFlow::ShowToast("input_username");
        return;
    }
    auto& helper = ZAVLoginHelper::Helper();
    helper.nickName = name;
    // Only choices that were made go in: with a name, no avatar held and gender 3, the list has
    // the nickname and the gender, and the avatar is left out.
    std::vector<UpdateFiled> changes;
    if (helper.nickName)
        changes.push_back(UpdateFiled::NickName(*helper.nickName));
    // an empty id after a withdrawn choice goes as it is
    if (helper.headerId)
        changes.push_back(UpdateFiled::HeadPhoto(*helper.headerId));
    if (helper.gender != -1)
        changes.push_back(UpdateFiled::Gender(helper.gender));
    ZAVUserSessionManager::UpdateUserInfo(
        changes,
        {this,
         [this](const std::string& text) {
             ShowToast(text);
             CloseUiFormWithModel(true);
             UIManager* ui = UIManager::GetInstance();
             ui->Push(ui->CreateUiForm(PanelName::ZAV_MAIN_MENU_PANEL));
             EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
             HideIme();
         }},
        {this, [](const std::string& message) { LoginFlow::ShowMessage(message); }});
    // This stands outside both answer handlers, so the event is sent whether the update succeeds
    // or fails.
    EventDispatcher::Instance().dispatchEvent(EventName::SHOW_MAIN_PAGE_INFO_TOOLBAR, std::string());
}

void ZAVLoginNicknameController::OnForwardButtonClick() {
    CloseUIForm();
}

void ZAVLoginNicknameController::ShowToast(const std::string& text) {
    ZAVToastPanel::Show(text);
}

void ZAVLoginNicknameController::HideIme() {
    LoginFlow::HideIme();
}

} // namespace vr

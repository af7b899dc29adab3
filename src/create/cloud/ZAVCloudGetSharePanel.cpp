/*
 * Turns a share text on the clipboard into a form that offers the shared files. The check cuts an
 * id out of the text, asks the server about it and picks one of three layouts, all run by this
 * class, from the answer and the passcode found. The form must get its shareId and code before it
 * is pushed, since Display shows the code and Look hands both to the file list. The clipboard
 * carries the link from one check to the next until Look clears it.
 */
#include "create/cloud/ZAVCloudGetSharePanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNet.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "create/cloud/ZAVCloudShareResListPanel.h"
#include "engine/app/Application.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "widgets/IGroup.h"
#include "widgets/input/ZAVInputField.h"

#include <utf8.h>

namespace vr {

ENGINE_COMPONENT(ZAVCloudGetSharePanel)

namespace {
constexpr const char* kMarker = "?b=1";
// The transfer manager runs the check at every login and whenever the playback menu starts.
[[maybe_unused]] const bool kCheckInstalled = (
    ZAVCloudNetTaskManager::checkGetShare = [] { ZAVCloudGetSharePanel::CheckGetShare(); }, true);
} // namespace

std::optional<std::string> ZAVCloudGetSharePanel::GetCode(const std::string& str) {
    std::u32string text;
    try {
        // Decoded to one unit per character because the offsets below count characters: the
        // full-width colon takes three bytes in UTF-8 but one unit here.
        text = utf8::utf8to32(str);
    } catch (const utf8::exception&) {
        return std::nullopt;
    }
    size_t k = text.rfind(U'：');
    if (k == std::u32string::npos)
        k = text.rfind(U':');
    if (k == std::u32string::npos)
        return std::nullopt;
    size_t lineBreak = text.rfind(U'\n');
    // In "pw:A1 2" plus a line break, the colon is at 2 and the break at 7, which is 2 + 5, so the
    // code becomes "A12". The match also guarantees the four characters that substr takes. Another
    // line break further on gives no code.
    if (lineBreak == std::u32string::npos || lineBreak != k + 5)
        return std::nullopt;
    std::u32string code = text.substr(k + 1, 4);
    // Four spaces leave an empty string rather than no value, which is why the users of the code
    // test for both.
    std::erase(code, U' ');
    return utf8::utf32to8(code);
}

void ZAVCloudGetSharePanel::CheckGetShare() {
    const std::string text = engine::Application::clipboard();
    if (text.empty())
        return;
    size_t marker = text.find(kMarker);
    if (marker == std::string::npos)
        return;
    std::string before = text.substr(0, marker);
    // The id runs from the last slash before the marker up to the marker: "go/Ab3?b=1" gives
    // "Ab3".
    size_t slash = before.rfind('/');
    if (slash == std::string::npos)
        return;
    std::string tinyId = before.substr(slash + 1);
    if (tinyId.empty())
        return;
    std::optional<std::string> code = GetCode(text);
    if (!ZAVUserSessionManager::IsLogin()) {
        // the clipboard keeps the link, so the check finds it again after the login
        UIManager::GetInstance()->ShowUIForms(PanelName::VESK_LOGIN_PANEL);
        return;
    }
    // the offer is the login's that asked: after a logout, or another login's own check, it is not shown
    std::string user = ZAVUserSessionManager::CurUser().userId;
    ZAVCloudNet::GetShareInfo(
        tinyId,
        {ZAVCloudNetTaskManager::Instance(), [code, user](const ZAVCloudDataSpace::CloudShareInfo& info) {
             if (!ZAVUserSessionManager::IsLogin() || ZAVUserSessionManager::CurUser().userId != user)
                 return;
             const char* path = ZAVCloudGetSharePanel::kPath;
             // Expiry is tested first, so an expired share that also needs a passcode opens the
             // error form. A needed passcode already found in the text, such as "A1B2", keeps the
             // plain form.
             if (info.isExpired == 1)
                 path = ZAVCloudGetSharePanel::kErrorPath;
             else if (info.needPasscode == 1 && (!code || code->empty()))
                 path = ZAVCloudGetSharePanel::kByCodePath;
             auto* ui = UIManager::GetInstance();
             auto* form = dynamic_cast<ZAVCloudGetSharePanel*>(ui->CreateUiForm(path));
             if (!form)
                 return;
             form->shareId = info.shareId;
             form->code = code;
             ui->Push(form);
         }});
}

void ZAVCloudGetSharePanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    group->SetButtonClick(
        "Close", [this] { CloseUiFormWithModel(false); }, true);
    group->SetButtonClick(
        "Look", [this] { Look(); }, true);
}

void ZAVCloudGetSharePanel::Display() {
    // The three layouts share this class, so the item is looked up before it is used.
    if (group->Get("Code")) {
        bool none = !code || code->empty();
        group->SetItemActive("Code", !none);
        if (!none)
            group->SetTextProText("Code", CloudFormats::Text("cloud_get_share_code", {*code}));
    }
    BaseUIForm::Display();
}

void ZAVCloudGetSharePanel::Look() {
    if (!ZAVUserSessionManager::IsLogin()) {
        UIManager::GetInstance()->ShowUIForms(PanelName::VESK_LOGIN_PANEL);
        return;
    }
    // Cleared only past the login test, so the link survives a detour to the login, and once it is
    // taken up the next check does not offer it again.
    engine::Application::SetClipboard("");
    std::optional<std::string> passcode = code;
    if (!passcode || passcode->empty())
        if (auto* input = group->Get<ZAVInputField>("Input"))
            passcode = input->text();
    // Copied before the close, as the form may not outlive it; from there on no member is read.
    std::string id = shareId;
    CloseUiFormWithModel(false);
    auto* ui = UIManager::GetInstance();
    if (auto* content =
            dynamic_cast<ZAVCloudShareResListPanel*>(ui->CreateUiForm(ZAVCloudShareResListPanel::kPath))) {
        content->Init(id, passcode);
        ui->Push(content);
    }
}

} // namespace vr

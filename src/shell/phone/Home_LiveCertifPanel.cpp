/*
 * Takes a name and an identity number, runs the face check on them and acts on its result.
 * OnStartCertif validates the form and starts one check at a time; OnDetectOver ends it with a
 * message or by moving to the broadcast scene. Two flags tell the cases apart when the panel is
 * hidden: covered by another panel it keeps its form and its claim on the result, closed it loses
 * both.
 */
#include "shell/phone/Home_LiveCertifPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomePanels.h"
#include "shell/services/FaceID.h"
#include "shell/state/AppConfig.h"

#include <algorithm>
#include <utility>

namespace vr {

ENGINE_COMPONENT(Home_LiveCertifPanel)

namespace {
void Msg(const std::string& text) {
    if (auto* panels = PanelManager::instence())
        panels->ShowMsg(text);
}

// Spaces around a pasted name or number are not part of it, and a field of spaces is an empty one.
std::string Trimmed(const engine::Ref<ZAVInputField>& field) {
    if (!field)
        return {};
    const std::string& s = field->text();
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For two spaces, "Li" and one space, first is 2 and the last kept position is 3, so 3 - 2 + 1
    // = 2 characters remain.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

void Home_LiveCertifPanel::Describe(engine::TypeBuilder<Home_LiveCertifPanel>& b) {
    Home_PanelBase::Describe(b);
    using P = Home_LiveCertifPanel;
    b.Field("StartCertifBtn", &P::StartCertifBtn)
        .Field("name_inputField", &P::name_inputField)
        .Field("identity_inputField", &P::identity_inputField)
        .Field("BackBtn", &P::BackBtn);
}

void Home_LiveCertifPanel::OnEnable() {
    // Back from under another panel (the camera's explanation), the form keeps what the user typed.
    if (std::exchange(m_covered, false))
        return;
    for (auto* field : {name_inputField.get(), identity_inputField.get()})
        if (field)
            field->SetTextWithoutNotify("");
}

void Home_LiveCertifPanel::OnDisable() {
    auto* panels = PanelManager::instence();
    // A panel still on the stack has only been covered; one that is not there has been closed.
    m_covered = panels && std::any_of(panels->PanelStack.begin(), panels->PanelStack.end(),
                                      [this](const auto& covered) { return covered.get() == this; });
    // The running check goes on after a close, but its success no longer moves the user to another
    // scene.
    if (!m_covered)
        m_askedHere = false;
}

void Home_LiveCertifPanel::Start() {
    if (StartCertifBtn)
        StartCertifBtn->onClick.Add(this, [this] { OnStartCertif(); });
    if (BackBtn)
        BackBtn->onClick.Add(this, [] { PanelBack(); });
}

void Home_LiveCertifPanel::OnStartCertif() {
    // Closing the panel does not clear this flag, so after reopening, the button still waits for
    // the earlier check's result.
    if (isDetecting)
        return;
    std::string name = Trimmed(name_inputField);
    std::string number = Trimmed(identity_inputField);
    if (name.empty() || number.empty()) {
        Msg(kIncomplete);
        return;
    }
    // Both flags are set before the call: set after it, they would overwrite the resets in
    // OnDetectOver if the result came at once.
    isDetecting = true;
    m_askedHere = true;
    FaceID::Instance()->StartDetect(name, number, {this, [this](int result) { OnDetectOver(result); }});
}

void Home_LiveCertifPanel::OnDetectOver(int result) {
    isDetecting = false;
    switch (result) {
    case FaceID::Verified:
        // The exchange also uses up the claim, so one start leads to one scene change at most.
        if (!std::exchange(m_askedHere, false)) {
            engine::Log::Info("[LiveCertif] verified after the panel was closed; staying where the user is");
            break;
        }
        if (auto* panels = PanelManager::instence())
            panels->CloseAllPanel();
        // The scene loads from the callback, so that the turn to landscape comes first.
        HomeFacade::instence().SetOrientationLandscape([] {
            // no panel shows any more, so the VR view's pointer may act again
            HomeFacade::instence().isHomePage = false;
            engine::SceneManager::LoadScene(AppConfig::LiveBroadcastCreateScene);
        });
        break;
    case FaceID::Failed:
        Msg(kFailed);
        break;
    case FaceID::CameraDenied:
        Msg(kCameraDenied);
        break;
    default:
        Msg(kCameraDeniedForGood);
        break;
    }
}

} // namespace vr

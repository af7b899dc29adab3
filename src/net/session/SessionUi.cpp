#include "net/session/SessionUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

namespace vr {

namespace {

// The scene's VR forms; the login screens are not part of this build yet, so a login request is logged.
class FormsSessionUi final : public SessionUi {
public:
    void CloseAndClearAllUIs() override { UIManager::GetInstance()->CloseAndClearAllUIs(); }
    void ShowCommonToast(const std::string& message, bool keepBlackBackground) override {
        ZAVCommonToastPanel::Show(message, keepBlackBackground);
    }
    void StartLogin() override { engine::Log::Info("[UserSession]: login asked for"); }
};

struct SessionUiHolder {
    std::shared_ptr<SessionUi> ui{std::make_shared<FormsSessionUi>()};
};

} // namespace

SessionUi& SessionUi::Current() {
    return *engine::Engine::Current().Service<SessionUiHolder>().ui;
}

void SessionUi::Install(std::shared_ptr<SessionUi> ui) {
    if (ui)
        engine::Engine::Current().Service<SessionUiHolder>().ui = std::move(ui);
}

void SessionUi::InstallForms() { Install(std::make_shared<FormsSessionUi>()); }

} // namespace vr

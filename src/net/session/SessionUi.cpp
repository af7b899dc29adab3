#include "net/session/SessionUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

namespace {

class LoggingSessionUi final : public SessionUi {
public:
    void CloseAndClearAllUIs() override { engine::Log::Info("[UserSession]: close all forms"); }
    void ShowCommonToast(const std::string& message, bool) override {
        engine::Log::Info("[UserSession]: toast: " + message);
    }
    void StartLogin() override { engine::Log::Info("[UserSession]: login asked for"); }
};

struct SessionUiHolder {
    std::shared_ptr<SessionUi> ui{std::make_shared<LoggingSessionUi>()};
};

} // namespace

SessionUi& SessionUi::Current() {
    return *engine::Engine::Current().Service<SessionUiHolder>().ui;
}

void SessionUi::Install(std::shared_ptr<SessionUi> ui) {
    if (ui)
        engine::Engine::Current().Service<SessionUiHolder>().ui = std::move(ui);
}

} // namespace vr

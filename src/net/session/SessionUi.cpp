/*
 * Routes the session's screen calls to whichever implementation is held in an engine service,
 * beginning with one that only logs, so callers work before the app installs its forms.
 */
#include "net/session/SessionUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

namespace {

class LoggedSessionUi final : public SessionUi {
public:
    void CloseAndClearAllUIs() override { engine::Log::Info("[UserSession]: every form would close"); }
    // The message may be the server's: it is not repeated here.
    void ShowCommonToast(const std::string&, bool) override {
        engine::Log::Info("[UserSession]: a toast would show");
    }
    void StartLogin() override { engine::Log::Info("[UserSession]: login asked for"); }
};

struct SessionUiHolder {
    std::shared_ptr<SessionUi> ui{std::make_shared<LoggedSessionUi>()};
};

} // namespace

SessionUi& SessionUi::Current() {
    return *engine::Engine::Current().Service<SessionUiHolder>().ui;
}

void SessionUi::Install(std::shared_ptr<SessionUi> ui) {
    // A null pointer is ignored and the previous implementation stays, so Current() can
    // dereference without a check.
    if (ui)
        engine::Engine::Current().Service<SessionUiHolder>().ui = std::move(ui);
}

} // namespace vr

#include "net/http/NetWaitUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vr {

namespace {

// Until the forms are in: the calls go on, the user just sees no wait view and no pop-up.
class NoNetWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override { return false; }
    void HideWaitView() override {}
    bool IsWaitViewShowing() override { return false; }
    bool OpenRetryPopup(std::function<void()>) override {
        engine::Log::Warning("[QHHTTP]: no request-failure pop-up is installed");
        return false;
    }
    bool IsRetryPopupOpen() override { return false; }
};

struct NetWaitUiHolder {
    std::shared_ptr<NetWaitUi> ui{std::make_shared<NoNetWaitUi>()};
};

} // namespace

NetWaitUi& NetWaitUi::Current() {
    return *engine::Engine::Current().Service<NetWaitUiHolder>().ui;
}

void NetWaitUi::Install(std::shared_ptr<NetWaitUi> ui) {
    if (ui)
        engine::Engine::Current().Service<NetWaitUiHolder>().ui = std::move(ui);
}

} // namespace vr

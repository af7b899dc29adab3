#include "net/http/NetWaitUi.h"

#include "engine/core/Engine.h"

namespace vr {

namespace {

// No forms: nothing is shown, and a call that would wait in the pop-up fails at once.
class NoNetWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override { return false; }
    void HideWaitView() override {}
    bool IsWaitViewShowing() override { return false; }
    bool OpenRetryPopup(std::function<void()>, std::function<void()>) override { return false; }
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

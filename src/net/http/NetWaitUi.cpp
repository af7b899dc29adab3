#include "net/http/NetWaitUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/http/RequestFailurePopPanel.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/NetWaitPanel.h"

namespace vr {

namespace {

// The VR forms of the scene: the shared wait view and the request-failure pop-up.
class FormsNetWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override {
        auto* view = dynamic_cast<NetWaitPanel*>(UIManager::GetInstance()->CreateUiForm(NetWaitPanel::ResourcePath));
        if (!view)
            return false;
        if (!view->sceneObject()->activeSelf())
            view->Display();
        return true;
    }
    void HideWaitView() override {
        if (auto* view = Wait(); view && view->sceneObject()->activeSelf())
            view->Hiding();
    }
    bool IsWaitViewShowing() override {
        auto* view = Wait();
        return view && view->sceneObject()->activeInHierarchy();
    }
    bool OpenRetryPopup(std::function<void()> onRetry) override {
        auto* pop = dynamic_cast<RequestFailurePopPanel*>(
            UIManager::GetInstance()->CreateUiForm(RequestFailurePopPanel::kResourcePath));
        if (!pop)
            return false;
        pop->onPressed = std::move(onRetry);
        pop->Push();
        m_pop = pop;
        return true;
    }
    bool IsRetryPopupOpen() override { return m_pop && m_pop->sceneObject()->activeInHierarchy(); }

private:
    static NetWaitPanel* Wait() {
        return dynamic_cast<NetWaitPanel*>(UIManager::GetInstance()->GetBaseUIFormWithName(NetWaitPanel::ResourcePath));
    }
    engine::Ref<RequestFailurePopPanel> m_pop;
};

struct NetWaitUiHolder {
    std::shared_ptr<NetWaitUi> ui{std::make_shared<FormsNetWaitUi>()};
};

} // namespace

NetWaitUi& NetWaitUi::Current() {
    return *engine::Engine::Current().Service<NetWaitUiHolder>().ui;
}

void NetWaitUi::Install(std::shared_ptr<NetWaitUi> ui) {
    if (ui)
        engine::Engine::Current().Service<NetWaitUiHolder>().ui = std::move(ui);
}

void NetWaitUi::InstallForms() { Install(std::make_shared<FormsNetWaitUi>()); }

} // namespace vr

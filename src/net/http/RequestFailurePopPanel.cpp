#include "net/http/RequestFailurePopPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/http/NetWaitUi.h"
#include "platform/Services.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(RequestFailurePopPanel)

namespace {

struct PopState {
    bool view{false};
    std::vector<std::function<void()>> retry;
};

PopState& State() {
    return engine::Engine::Current().Service<PopState>();
}

} // namespace

bool RequestFailurePopPanel::Open(std::function<void()> retry) {
    if (!retry || platform::Services::network().reachability() != engine::NetworkReachability::NotReachable)
        return false;
    auto& state = State();
    auto& ui = NetWaitUi::Current();
    if (!state.view || !ui.IsRetryPopupOpen()) {
        // Retries of a pop-up that went away unpressed went with it.
        state.retry.clear();
        state.view = ui.OpenRetryPopup([] { OnClickReButton(); });
        if (!state.view)
            return false;
    }
    state.retry.push_back(std::move(retry));
    return true;
}

void RequestFailurePopPanel::OnClickReButton() {
    auto& state = State();
    state.view = false;
    auto gathered = std::move(state.retry);
    state.retry.clear();
    for (auto& action : gathered) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[QHHTTP]: a retry failed: ") + e.what());
        }
    }
}

void RequestFailurePopPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Fixed;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
}

void RequestFailurePopPanel::Start() {
    if (!ReButton)
        if (auto* t = ZentraHelper::FindTheChildNode(sceneObject(), "ReButton"))
            ReButton = t->sceneObject().GetComponent<engine::Button>();
    if (ReButton)
        ReButton->onClick.Add(this, [this] { Pressed(); });
    else
        engine::Log::Error("[RequestFailurePopPanel]: the pop-up has no \"ReButton\"");
}

void RequestFailurePopPanel::Pressed() {
    auto pressed = std::move(onPressed);
    onPressed = nullptr;
    CloseUIForm();
    if (pressed)
        pressed();
}

bool RequestFailurePopPanel::IsCollecting() {
    return State().view;
}

} // namespace vr

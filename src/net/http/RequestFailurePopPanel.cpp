/*
 * Parks calls that failed without a network, then resends or ends them together. Open adds each
 * call to one state kept by the engine and asks NetWaitUi for a pop-up if none is up; a press
 * leads to OnClickReButton, any other closing to Dismissed. The form's own methods turn its events
 * into onPressed or onDismissed. Records are cleared before callbacks run, since a callback may
 * park a call again.
 */
#include "net/http/RequestFailurePopPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "net/http/NetWaitUi.h"
#include "platform/Services.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(RequestFailurePopPanel)

namespace {

struct Parked {
    std::function<void()> retry;
    std::function<void()> dropped;
};

struct PopState {
    bool view{false};
    // Which opening of the pop-up the gathered calls belong to; a late word from an earlier one is ignored.
    int opening{0};
    std::vector<Parked> parked;
};

PopState& State() {
    return engine::Engine::Current().Service<PopState>();
}

// The pop-up went away unpressed: the calls it held end in their failure callbacks.
void Dismissed() {
    auto& state = State();
    state.view = false;
    // Moved out first, because a dropped callback may call Open, and a push into the vector being
    // looped over would invalidate the loop.
    auto parked = std::move(state.parked);
    state.parked.clear();
    for (auto& call : parked)
        if (call.dropped)
            call.dropped();
}

} // namespace

bool RequestFailurePopPanel::Open(std::function<void()> retry, std::function<void()> dropped) {
    if (!retry || platform::Services::network().reachability() != engine::NetworkReachability::NotReachable)
        return false;
    auto& state = State();
    auto& ui = NetWaitUi::Current();
    // The state can still say open when the pop-up is already gone; the calls it held are ended
    // before a new opening starts.
    if (state.view && !ui.IsRetryPopupOpen())
        Dismissed();
    // Read again here, as a callback run by Dismissed may have opened a new pop-up, which this
    // call then joins.
    if (!state.view) {
        int opening = ++state.opening;
        // The flag is set only once OpenRetryPopup returns, so a callback fired during opening is
        // ignored. After either callback has acted the flag is false, and the other does nothing.
        state.view = ui.OpenRetryPopup(
            [opening] {
                if (State().opening == opening && State().view)
                    OnClickReButton();
            },
            [opening] {
                if (State().opening == opening && State().view)
                    Dismissed();
            });
        // Nothing has been parked, so neither function will run and ending the call is left to the
        // caller.
        if (!state.view)
            return false;
    }
    state.parked.push_back({std::move(retry), std::move(dropped)});
    return true;
}

void RequestFailurePopPanel::OnClickReButton() {
    auto& state = State();
    // Cleared before the retries, so one that fails at once opens a new pop-up instead of joining
    // the batch being run.
    state.view = false;
    auto gathered = std::move(state.parked);
    state.parked.clear();
    for (auto& call : gathered) {
        // Caught for each call, so one throwing retry does not keep the rest from running.
        try {
            call.retry();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[QHHTTP]: a retry failed: ") + e.what());
        }
    }
}

bool RequestFailurePopPanel::IsCollecting() {
    return State().view;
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

bool RequestFailurePopPanel::IsOpen() const {
    if (sceneObject()->activeInHierarchy())
        return true;
    // A hidden form is inactive yet still listed; comparing pointers rules out another instance
    // under the same path.
    const auto& shown = UIManager::GetInstance()->DicCurrentShowUIForms;
    auto it = shown.find(kResourcePath);
    return it != shown.end() && it->second.get() == this;
}

// Whether it went for good is only known once the frame's form changes are done: looked at next frame.
void RequestFailurePopPanel::OnDisable() {
    if (!onDismissed)
        return;
    // Carries a copy of the callback, so it can run even when the form has been destroyed and pop
    // is empty. A press in between clears onDismissed, which stops the report.
    engine::MainThread::Post([pop = engine::Ref<RequestFailurePopPanel>(this), dismissed = onDismissed] {
        if (pop && (pop->IsOpen() || !pop->onDismissed))
            return;
        if (pop) {
            pop->onPressed = nullptr;
            pop->onDismissed = nullptr;
        }
        dismissed();
    });
}

void RequestFailurePopPanel::OnDestroy() {
    if (auto dismissed = std::move(onDismissed)) {
        onPressed = nullptr;
        // Posted rather than called, so the callback does not run in the middle of the form's
        // destruction.
        engine::MainThread::Post(std::move(dismissed));
    }
}

void RequestFailurePopPanel::Pressed() {
    // Both callbacks are cleared before CloseUIForm, since closing can disable the form and
    // OnDisable would then report a dismissal.
    auto pressed = std::move(onPressed);
    onPressed = nullptr;
    onDismissed = nullptr;
    CloseUIForm();
    if (pressed)
        pressed();
}

} // namespace vr

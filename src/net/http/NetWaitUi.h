// What the request layer needs of the two VR forms that tell the user about server calls: the network-wait
// view and the request-failure pop-up. The form side installs the real one; until then nothing is shown.
#pragma once

#include <functional>
#include <memory>

namespace vr {

class NetWaitUi {
public:
    virtual ~NetWaitUi() = default;

    // Displays the wait view, loading it on first use; false when it cannot be loaded.
    virtual bool ShowWaitView() = 0;
    virtual void HideWaitView() = 0;
    // Whether the wait view is on screen; it hides itself by its own timer.
    virtual bool IsWaitViewShowing() = 0;
    // Opens a new request-failure pop-up; when its button is pressed the pop-up closes itself and then
    // calls onRetry once. False when it cannot be loaded.
    virtual bool OpenRetryPopup(std::function<void()> onRetry) = 0;
    // Whether the pop-up opened last still exists (a scene change or a close-all ends it unpressed).
    virtual bool IsRetryPopupOpen() = 0;

    // The one in use in this run (a silent stand-in until Install).
    static NetWaitUi& Current();
    static void Install(std::shared_ptr<NetWaitUi> ui);
    // Back to the scene's VR forms (what a run starts with).
    static void InstallForms();
};

} // namespace vr

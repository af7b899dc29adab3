// What the request layer needs of the two VR forms that tell the user about server calls: the network-wait
// view and the request-failure pop-up. The app installs the forms' implementation; until then nothing is
// shown and offline calls fail at once.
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
    // Opens a new request-failure pop-up. When its button is pressed it closes itself and then calls onRetry
    // once; when it goes away unpressed it calls onDismissed once instead. False when it cannot be loaded.
    virtual bool OpenRetryPopup(std::function<void()> onRetry, std::function<void()> onDismissed) = 0;
    // Whether the pop-up opened last is still there (a scene change or a close-all ends it unpressed).
    virtual bool IsRetryPopupOpen() = 0;

    // The one in use in this run.
    static NetWaitUi& Current();
    static void Install(std::shared_ptr<NetWaitUi> ui);
};

} // namespace vr

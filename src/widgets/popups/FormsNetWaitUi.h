// The request layer's wait view and retry pop-up as the scene's VR forms; the app installs it.
#pragma once

#include "engine/core/Ref.h"
#include "net/http/NetWaitUi.h"
#include "net/http/RequestFailurePopPanel.h"

namespace vr {

class FormsNetWaitUi final : public NetWaitUi {
public:
    bool ShowWaitView() override;
    void HideWaitView() override;
    bool IsWaitViewShowing() override;
    bool OpenRetryPopup(std::function<void()> onRetry, std::function<void()> onDismissed) override;
    bool IsRetryPopupOpen() override;

private:
    engine::Ref<RequestFailurePopPanel> m_pop;
};

} // namespace vr

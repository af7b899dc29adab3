// The notice over a paused or ended live: "live_wait" while the anchor has paused, "live_end" once the live
// has ended. The facade sets waitType before it pushes the form; while it shows, the live is muted.
#pragma once

#include "engine/ui/Text.h"
#include "live/room/LiveFacade.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class LiveWaitPanel final : public BaseUIForm {
public:
    WaitType waitType{WaitType::wait};
    engine::Ref<engine::Text> TipText;

    void Awake() override;
    void Display() override;
    void Hiding() override;
    void ShowWaitLive();
    void ShowLiveEnd();

    static void Describe(engine::TypeBuilder<LiveWaitPanel>& b) {
        b.Field("TipText", &LiveWaitPanel::TipText);
    }
};

} // namespace vr

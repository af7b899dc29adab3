// The notice over a paused or ended live: "live_wait" while the anchor has paused, "live_end" once the live
// has ended. The facade sets waitType before it pushes the form.
#pragma once

#include "engine/ui/Text.h"
#include "live/room/LiveFacade.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class LiveWaitPanel final : public BaseUIForm {
public:
    WaitType waitType{WaitType::wait};
    engine::Ref<engine::Text> Tip;

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<LiveWaitPanel>& b) { b.Field("Tip", &LiveWaitPanel::Tip); }
};

} // namespace vr

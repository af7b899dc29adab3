// The network wait view shown while a request runs: a spinner from 0.2 s, a time-out note from 3.2 s,
// and it hides itself 5.2 s after it was displayed whatever the request does.
#pragma once

#include "shell/forms/BaseUIForm.h"
#include "widgets/IGroup.h"

#include <string>

namespace vr {

class NetWaitPanel final : public BaseUIForm {
public:
    static constexpr const char* ResourcePath = "Common/NetWaitPanel";

    // The shared view for a request that starts: loaded on first use, displayed when hidden; the latest
    // request's url replaces an earlier one. Null when it cannot be loaded.
    static NetWaitPanel* ShowFor(const std::string& requestUrl);
    // Hides the shared view when it shows for that very request.
    static void HideFor(const std::string& requestUrl);

    std::string url;
    engine::Ref<IGroup> group;

    void Awake() override;
    void Display() override;
    void Hiding() override;

private:
    engine::Coroutine EnableAnim();
    engine::CoroutineHandle m_anim;
};

} // namespace vr

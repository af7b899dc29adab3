// The developer's form that deletes the work now playing.
#pragma once

#include "player/lists/MainVideoPlayListController.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class DebugWorkId final : public BaseUIForm {
public:
    static constexpr const char* kButton = "Button (Legacy)";

    // The entry the play list plays now, as it last told.
    void OnWorkCallBack(const MainVideoPlayListController::Entry& entry);
    const MainVideoPlayListController::Entry& current() const { return m_current; }
    void DeleteCurrent();

    void Awake() override;
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<DebugWorkId>& b) { DescribeForm(b); }

private:
    MainVideoPlayListController::Entry m_current;
    bool m_wired{false};
};

} // namespace vr

// The launcher's share of the start: the window framework's context and view locator, the server's
// configuration, the daily sign-in reminder, the watch reporter, the emptied media cache and the message
// receiver. One per run, on its own object kept across scene loads.
#pragma once

#include "engine/binding/ApplicationContext.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "net/records/ConfigRecords.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <functional>
#include <memory>

namespace vr {

class AppLauncher final : public engine::Component {
public:
    static constexpr const char* kObjectName = "AppLauncher";
    static constexpr const char* kSignInTimerName = "_signInTimer";
    static constexpr float kSignInReminderSeconds = 180;

    // The launcher: the kept one, else one of the loaded scenes, else a new one on its own object.
    static AppLauncher* GetInstance();

    void AppStart();

    // Null when the scene had no global window manager: no window can be loaded then.
    engine::ApplicationContext* context{nullptr};
    // Null until the first answer.
    std::shared_ptr<QHServerConfigResult> serverConfigResult;
    engine::Ref<ZAVCommonTimer> signInTimer;

    void Awake() override;

private:
    void InitOptionConfig(std::function<void()> followUp = {});
    void ConfigSignInTimer();
    void CleanMediaCache();
};

} // namespace vr

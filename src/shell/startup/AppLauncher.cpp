/*
 * Sets up what the app needs for the whole run, in two stages. Awake records the instance and
 * prepares the window framework as soon as the component exists; AppStart, called later by the
 * start controller, requests the server configuration, arms the sign-in reminder, clears the media
 * cache and adds the reporter and the message receiver to the launcher's object.
 */
#include "shell/startup/AppLauncher.h"

#include "community/VESKSigninToastWindow.h"
#include "engine/app/Settings.h"
#include "engine/binding/ViewLocator.h"
#include "engine/binding/WindowContainer.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "net/api/ZAVCommonAPI.h"
#include "player/core/VESKFileUtil.h"
#include "player/core/VESKWorkReportManager.h"
#include "player/core/VideoCacheManager.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/settings/SettingKeys.h"
#include "shell/startup/VESKMessageReceiver.h"
#include "shell/state/AppConfig.h"
#include "shell/state/VESKCommonUtil.h"

namespace vr {

ENGINE_COMPONENT(AppLauncher)

AppLauncher* AppLauncher::GetInstance() {
    if (auto* launcher = engine::KeptOrFound<AppLauncher>())
        return launcher;
    return engine::SceneObject::Create(kObjectName)->AddComponent<AppLauncher>();
}

void AppLauncher::Awake() {
    // Recorded before the early return below, so the launcher can be found even when there is no
    // window manager.
    engine::LastInstance<AppLauncher>() = this;
    // Without the manager the context stays null and the object is not marked to survive scene
    // loads.
    if (!engine::GlobalWindowManager::Find()) {
        engine::Log::Error(engine::GlobalWindowManager::kNotFound);
        return;
    }
    context = &engine::ApplicationContext::Global();
    context->services().Register<engine::ViewLocator>(std::make_shared<engine::ResourcesViewLocator>());
    engine::DontDestroyOnLoad(sceneObject());
}

void AppLauncher::AppStart() {
    if (!serverConfigResult)
        InitOptionConfig();
    ConfigSignInTimer();
    sceneObject()->AddComponent<VESKWorkReportManager>();
    CleanMediaCache();
    sceneObject()->AddComponent<VESKMessageReceiver>();
}

// The answer is copied into one shared object that both the launcher and AppConfig hold. The
// follow-up runs only after such an answer, and AppStart passes none.
void AppLauncher::InitOptionConfig(std::function<void()> followUp) {
    // A failed or unreadable answer changes nothing: the start never waits for it.
    ZAVCommonAPI::getServerConfig({this,
                                   [this, followUp](const QHServerConfigResult& config) {
                                       serverConfigResult = std::make_shared<QHServerConfigResult>(config);
                                       AppConfig::ServerConfig = serverConfigResult;
                                       if (followUp)
                                           followUp();
                                   }},
                                  nullptr);
}

void AppLauncher::ConfigSignInTimer() {
    auto* timer = ZAVCommonTimer::GetTimer(kSignInTimerName, 1, kSignInReminderSeconds);
    signInTimer = timer;
    // The handler runs 180 seconds later, when the timer's object may already be gone; the
    // reference then reads as null and nothing is destroyed.
    engine::Ref<engine::SceneObject> object(timer->sceneObject());
    timer->TimerStopHandler = [object] {
        VESKSigninToastWindow::ShowWindow(true);
        if (auto* o = object.get())
            engine::Destroy(o);
    };
    timer->StartTimer();
    // Keeps the timer running across the change to the main scene, which can come well before the
    // three minutes are over.
    engine::DontDestroyOnLoad(timer->sceneObject());
}

void AppLauncher::CleanMediaCache() {
    // The work cached last survives with its files, so the next start can play it from disk.
    VideoCacheManager::CleanMediaCacheAtStart();
}

} // namespace vr

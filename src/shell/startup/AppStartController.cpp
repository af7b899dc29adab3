/*
 * Drives the start as a chain of callbacks. Enabling the object leads to AppInit, at once or
 * through the agreement window; AppInit starts the launcher, loads the main scene in the
 * background and plays the logo. The player's events lead to LogoEnded, which goes to StartEvent
 * directly or through the update window, and StartEvent lets the loaded scene appear. The flags
 * m_enabledOnce, m_logoEnded and m_started keep each stage from running twice.
 */
#include "shell/startup/AppStartController.h"

#include "create/CenterController.h"
#include "engine/core/Log.h"
#include "net/account/VESKLicenseWindow.h"
#include "net/api/ZAVCommonAPI.h"
#include "net/login/UMeng.h"
#include "player/core/VideoCacheManager.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/services/VexaInit.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/startup/AppLauncher.h"
#include "shell/state/AppConfig.h"
#include "shell/state/VESKGlobalSetting.h"
#include "shell/windows/VESKUpdateCheckWindow.h"
#include "widgets/VESKPositionUtil.h"

namespace vr {

ENGINE_COMPONENT(AppStartController)

using engine::video::PlayerError;
using engine::video::PlayerEvent;
using engine::video::VideoPlayer;

AppStartController* AppStartController::Instance() {
    return engine::SceneObject::FindObjectOfType<AppStartController>(true);
}

void AppStartController::Awake() {
    // Subscribed here, before PlayLog opens the clip, so its first events are not missed.
    if (auto* media = Get<VideoPlayer>("media"))
        media->events.Add(this, [this](VideoPlayer& player, PlayerEvent event, PlayerError error) {
            MediaEventHandler(player, event, error);
        });
    engine::Log::SetEnabled(false);
    // Called for its effect: the launcher exists and is found again when AppInit asks for it.
    AppLauncher::GetInstance();
}

void AppStartController::OnEnable() {
    // The object can be enabled again later; without the flag the whole start would repeat.
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    // Despite the setting's name, a stored 1 means the agreement was accepted. With nothing stored
    // the value reads as -1 and the agreement is shown.
    if (PrefstoreManager::Instance().GetIntWithType(PrefstoreType::IS_FIRST_START, -1) == 1)
        AppInit();
    else
        CheckLicensePanel();
}

void AppStartController::CheckLicensePanel() {
    if (PrefstoreManager::Instance().GetIntWithType(PrefstoreType::IS_FIRST_START, -1) == 1)
        return;
    // The window's callback may come after this object is gone, so it holds a checked reference
    // instead of a bare this.
    engine::Ref<AppStartController> self(this);
    VESKLicenseWindow::ShowWindow(nullptr, [self] {
        if (self)
            self->AppInit();
    });
}

void AppStartController::AppInit() {
    AppLauncher::GetInstance()->AppStart();
    auto* centre = engine::SceneObject::Create("CenterController");
    centre->AddComponent<CenterController>();
    centre->AddComponent<VideoPlayer>();
    centre->AddComponent<VideoCacheManager>();
    LoadShortVideoScene();
    PlayLog();
}

void AppStartController::LoadShortVideoScene() {
    auto load = engine::SceneManager::LoadSceneAsync(AppConfig::ShortVideoScene);
    // The scene loads behind the logo but may not appear until StartEvent sets this to true.
    load->allowSceneActivation = false;
    // A weak pointer, so keeping it here does not prolong the operation's life.
    async = load;
}

void AppStartController::PlayLog() {
    auto* media = Get<VideoPlayer>("media");
    if (!media) {
        engine::Log::Error("[AppStartController]: no logo player; the start goes on without the logo");
        LogoEnded();
        return;
    }
    // Only "en_US" gets the English clip; every other language gets the default one.
    const char* path = LauguageMgr::GetInstance().GetCurrentType() == "en_US" ? kLogoEnglish : kLogo;
    media->Open(engine::video::PathKind::RelativeToStreamingAssets, path, true);
}

void AppStartController::MediaEventHandler(VideoPlayer&, PlayerEvent event, PlayerError error) {
    switch (event) {
    case PlayerEvent::FirstFrameReady:
        FaceTheCamera();
        // Only the update flag is taken; it is global, so an answer after the start still counts.
        ZAVCommonAPI::getServerConfig({AppLauncher::GetInstance(),
                                       [](const QHServerConfigResult& config) {
                                           // LogoEnded reads this flag once. An answer that
                                           // arrives after that no longer changes the path taken
                                           // there.
                                           VESKGlobalSetting::isReleaseNewVersion =
                                               config.isReleaseNewVersion;
                                       }},
                                      nullptr);
        break;
    case PlayerEvent::FinishedPlaying:
        LogoEnded();
        break;
    case PlayerEvent::Error:
        // A missing or broken clip must not hold the user at the logo.
        engine::Log::Error("[AppStartController]: the logo cannot play (" +
                           std::to_string(static_cast<int>(error)) + "); the start goes on");
        LogoEnded();
        break;
    default:
        break;
    }
}

void AppStartController::LogoEnded() {
    // Both an error and a normal end lead here, so a player that reports the two in turn still
    // moves the start on only once.
    if (m_logoEnded)
        return;
    m_logoEnded = true;
    // A flag of 1 skips the update window. With any other value the window is shown, and
    // StartEvent waits for its callback.
    if (VESKGlobalSetting::isReleaseNewVersion == 1) {
        StartEvent();
        return;
    }
    engine::Ref<AppStartController> self(this);
    VESKUpdateCheckWindow::ShowWindow(nullptr, [self] {
        if (self)
            self->StartEvent();
    });
}

void AppStartController::StartEvent() {
    if (m_started)
        return;
    m_started = true;
    // The lock fails when the load no longer exists; the services below are started all the same.
    if (auto load = async.lock())
        load->allowSceneActivation = true;
    EventDotManager::Create();
    VexaInit::Create();
    UMeng::Instance()->Init();
}

// The camera may have turned while the app was paused, so the logo is placed again on return.
void AppStartController::OnApplicationPause(bool paused) {
    if (!paused)
        FaceTheCamera();
}

void AppStartController::FaceTheCamera() {
    if (auto* display = Get("mediaDisplay"))
        VESKPositionUtil::FixPositionWithMainCamera(display->transform());
}

} // namespace vr

// Carries the app from the start scene to the main scene: the first-start agreement, the launcher's start,
// the main scene loading behind the logo video, the update notice, then the main scene and the services.
// Sits on the start object template, whose named variables give the logo's player ("media") and the surface
// that shows it ("mediaDisplay").
#pragma once

#include "engine/binding/View.h"
#include "engine/core/Scene.h"
#include "engine/video/VideoPlayer.h"

#include <memory>

namespace vr {

class AppStartController final : public engine::View {
public:
    static constexpr const char* kLogo = "VidroVideoSamples/Logo.mp4";
    static constexpr const char* kLogoEnglish = "VidroVideoSamples/Logo_en.mp4";

    // The main scene's pending load; empty once it has activated.
    static inline std::weak_ptr<engine::AsyncOperation> async;
    static AppStartController* Instance();

    // Opens the logo for the current language on the "media" player.
    void PlayLog();
    // Shows the first-start agreement unless it was accepted.
    void CheckLicensePanel();

    void Awake() override;
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(engine::TypeBuilder<AppStartController>& b) { engine::View::Describe(b); }

private:
    void AppInit();
    void LoadShortVideoScene();
    void MediaEventHandler(engine::video::VideoPlayer& player, engine::video::PlayerEvent event,
                           engine::video::PlayerError error);
    // The logo has ended, played through or broken: the notice or the main scene follows, once.
    void LogoEnded();
    void StartEvent();
    void FaceTheCamera();

    bool m_enabledOnce{false};
    bool m_logoEnded{false};
    bool m_started{false};
};

} // namespace vr

// Turns global events of the main scene into the application state, the bullet-comment form and the
// main player's stereo effect.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <any>

namespace vr {

class ImeManager;

class PanelControllerCenter final : public engine::Component {
public:
    static PanelControllerCenter* instance();

    // For the scene's controls: plays the main video as the user's choice.
    void PlayVideo();

    engine::Ref<ImeManager> mManager;

    void Awake() override;
    void Start() override;

private:
    void SuspendPlaying(const std::any&);
    void RecoverPlaying(const std::any&);
    void RecoverDanMu(const std::any&);
    void HideDanMu(const std::any&);
    void Switch3D(const std::any& on);
    void SwitchBarrage(const std::any& on);
};

// The player's older tool bar: shown and hidden by events, and hidden after 6 s without user operation,
// checked once a second. Nothing here starts on its own: the scene invokes InitEvent and CreateTimer.
class MainKitformManager final : public engine::Component {
public:
    void ShowToolBarKitform(const std::any& = {});
    void HideToolBarKitform(const std::any& = {});
    void HideMenuPop(const std::any& = {});
    void RecordOperatorTime(const std::any& = {});
    void ShowPlayViewSwitchKitform(const std::any& = {}) {}
    void HidePlayViewSwitchKitform(const std::any& = {}) {}
    void InitEvent();
    void CreateTimer();
    void StatisticsClickTime();

    engine::Ref<engine::SceneObject> playViewControl;
    std::int64_t curTime{0};
    std::int64_t curOpeartorTime{0};

    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<MainKitformManager>& b);
};

} // namespace vr

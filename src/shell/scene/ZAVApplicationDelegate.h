// Ties the headset presentation of the main scene to the forms: hides the playback and album menus after
// 5 s without the pointer on them, turns the stereo effect off while any VR form shows and on again
// when the last one hides, and pauses the main video when the app quits.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <any>

namespace vr {

class ZAVCommonTimer;

class ZAVApplicationDelegate final : public engine::Component {
public:
    engine::Ref<ZAVCommonTimer> zavMainMenuToolsTimer;
    engine::Ref<ZAVCommonTimer> zavMainAlbumToolsTimer;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

private:
    void MainMenuTimerStart(const std::any&);
    void MainMenuTimerStop(const std::any&);
    void AlbumMenuTimerStart(const std::any&);
    void AlbumMenuTimerStop(const std::any&);
    void FormShown(const std::any&);
    void FormHidden(const std::any&);
    // Both decide on the form count of the next frame, so forms that open and close within one frame
    // settle to one result.
    engine::Coroutine Close3DCheck();
    engine::Coroutine Open3DCheck();
};

} // namespace vr

// The menu in front of the user while a local album file plays: play or pause, previous and next file,
// the projection type, close, publish notice, and the way into the editor after its checks. The shell's
// countdown hides it like the playback menu.
#pragma once

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVMainSliderPanelController;

class ZAVAlbumMenuPanelController final : public BaseUIForm {
public:
    // The least size of a clip the editor takes.
    static constexpr int kLeastDurationMs = 3000;
    static constexpr double kLeastPixels = 8294400; // 3840 x 2160

    void Display() override;
    // Opens the editor for the playing file when it is long and large enough and no publish runs.
    void UploadItem();

    engine::Ref<engine::SceneObject> SettingObj;
    engine::Ref<engine::SceneObject> LastWorkObj;
    engine::Ref<engine::SceneObject> PlayerObj;
    engine::Ref<engine::SceneObject> NextWorkObj;
    engine::Ref<engine::SceneObject> CloseObj;
    engine::Ref<engine::SceneObject> PublishObj;
    // Starts UploadItem.
    engine::Ref<engine::SceneObject> EditObj;
    engine::Ref<ZAVMainSliderPanelController> SliderPanelController;
    engine::Ref<engine::RawImage> playerImage;
    bool videoIsPlaying{false};

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVAlbumMenuPanelController>& b);

private:
    void OnCurrentIndexChange(int index);
    void ShowPlayingState(bool playing);
    void ClickSetting();
    void ClickPlayer();
    void ClickLast();
    void ClickNext();
    void ClickClose();
    void ClickPublish();

    engine::Ref<engine::Text> m_playLabel;
};

} // namespace vr

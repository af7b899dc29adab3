// The menu bar in front of the viewer while a work plays: previous, play or pause, next, and the title
// of the work. It does not time itself: it asks the shell's countdown to hide it.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

struct VidroVideoItemInfo;

class ZAVMainMenuPanelController final : public BaseUIForm {
public:
    void Display() override;
    // The play queue's current item decides: a photo has nothing to play or pause.
    void SwitchPlay();
    void ClickPlayerObj();
    void ClickLastWorkObj();
    void ClickNextWorkObj();
    // The loaded menu form, or null.
    static ZAVMainMenuPanelController* Loaded();

    // Works played since the last reset; while nobody is logged in, 20 of them ask for a login.
    int playVideoNum{0};

    engine::Ref<engine::Button> PlayerObj;
    engine::Ref<engine::Button> LastWorkObj;
    engine::Ref<engine::Button> NextWorkObj;
    engine::Ref<engine::Text> PlayerText;
    engine::Ref<engine::Text> workInfos;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b);

private:
    void MediaCurrentIndexHandle(int index);
    void OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work);
    void SetPlayVideoBtnImage(bool playing);

    bool _videoIsPlaying{true};
};

} // namespace vr

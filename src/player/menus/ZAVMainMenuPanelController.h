// The menu bar in front of the viewer while a work plays: own page, search and watch settings, bullet
// comments, the work operations, previous, play or pause and next, the time panel with the seek slider,
// the resolution menu, the clock and the work's title. It does not time itself: it asks the shell's
// countdown to hide it.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <any>
#include <memory>
#include <string>

namespace vr {

struct VidroVideoItemInfo;

class ZAVMainMenuPanelController final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> FeedVideoView;
    engine::Ref<engine::SceneObject> interactiveMenu;
    engine::Ref<engine::SceneObject> PersonObj;
    engine::Ref<engine::SceneObject> SearchObj;
    engine::Ref<engine::SceneObject> SettingObj;
    engine::Ref<engine::SceneObject> BarrageObj;
    engine::Ref<engine::SceneObject> ShareObj;
    engine::Ref<engine::SceneObject> LastWorkObj;
    engine::Ref<engine::SceneObject> PlayerObj;
    engine::Ref<engine::SceneObject> NextWorkObj;
    engine::Ref<engine::SceneObject> CloseObj;
    engine::Ref<engine::SceneObject> WorkProcessBtn;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::SceneObject> TagObj;
    engine::Ref<engine::SceneObject> workTitleContainer;
    engine::Ref<engine::Text> workInfos;

    void Display() override;
    void Hiding() override;
    void Redisplay() override;
    void OnBarrageSwitch(bool isOn) { SetBarrageStatus(isOn); }
    void SetBarrageStatus(bool isOn);
    void SetPlayVideoNum(int count) { playVideoNum = count; }
    bool IsActiveTools() const;
    // The play queue's current item decides: a photo has nothing to play or pause.
    void SwitchPlay();

    void ClickPersonObj();
    void ClickSearchObj();
    void ClickSettingObj();
    void ClickShareObj();
    void ClickBarrageObj();
    void SendBulletchat(const std::string& text);
    void ClickPlayerObj();
    void ClickLastWorkObj();
    void ClickNextWorkObj();
    void ClickWorkProcessBtn();
    void ClickCloseButton();

    void EnterIconObj(engine::SceneObject* button);
    void ExitIconObj(engine::SceneObject* button);
    void EnterSmallIconObj(engine::SceneObject* button);
    void ExitSmallIconObj(engine::SceneObject* button);

    // "hh:mm", 24-hour.
    static std::string ClockText(int hour, int minute);
    // The loaded menu form, or null.
    static ZAVMainMenuPanelController* Loaded();

    bool isSendBarrage() const { return _isSendBarrage; }
    // Works played since the bar was made (or since a login reset it); a guest's 20th asks for a login.
    int playVideoNum{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    static void Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b);

private:
    void ConfigView();
    void ConfigListeners();
    void ClearEvent();
    void StartTimeLoop();
    engine::Coroutine TimeLoop();
    void MediaCurrentIndexHandle(int index);
    void OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work);
    void SetPlayVideoBtnImage(bool playing);
    void OnSwitchBarrage(const std::any& argument);
    static bool CheckIsLogin();

    bool _videoIsPlaying{true};
    bool _isSendBarrage{true};
    engine::CoroutineHandle m_clock;
    engine::Ref<engine::RawImage> m_playIcon;
    engine::Ref<engine::Text> m_playLabel;
    engine::Ref<engine::RawImage> m_barrageIcon;
    engine::Ref<engine::Text> m_tagText;
    int m_barrageListener{0};
};

} // namespace vr

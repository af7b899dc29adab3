// The two side panels beside the picture of the main VR scene, the follow panel (the author's avatar, name
// tip and follow button) and the song panel (a record disc with the song's cover and name), with the
// pedestal whose side planes spread while a panel is up, and a click target on the player sphere. The
// panels are scene objects driven by animators: these components set the parameters, follow the current
// entry and act on clicks.
#pragma once

#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <memory>

namespace vr {

struct VidroVideoItemInfo;
class ZAVImagesAnimation;

// The follow panel: the author's name tip, the avatar's click.
class ZAVFollowPanelScripts final : public engine::Component {
public:
    static constexpr const char* kObjectName = "FollowPanel";

    void PlayUPAndScaleAni();
    void PlayDownAndScaleAni();
    void MarkMouseInFollow();
    void MarkMouseExitFollow();
    void MarkMouseExitFollowAndPlayDown();
    void MarkMouseInAvatar();
    void MarkMouseExitAvatar();
    void ActiveNickName();
    void DeactiveNickName();
    void ClickAvatar();
    void RefreshView(const std::shared_ptr<VidroVideoItemInfo>& work);

    engine::Ref<engine::Animator> ani;
    std::shared_ptr<VidroVideoItemInfo> currentWork;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Text* TipText() const;
    int m_playChange{0};
};

// The follow button inside the follow panel.
class ZAVFollowButtonAniScript final : public engine::Component {
public:
    void MarkInScaled();
    void MarkExitScaled();
    void StopUPAndScaleAni();
    void PlaySecondScaleAni();
    void ButtonOnClick();
    // Keeps the entry; the button shows unless the author is followed already.
    void SetWorkInfo(const std::shared_ptr<VidroVideoItemInfo>& work);

    engine::Ref<engine::Animator> ani;
    std::shared_ptr<VidroVideoItemInfo> currentWork;

    void Awake() override;
};

// The avatar, which flips up while the panel is up.
class ZAVAvatarButtonAniScript final : public engine::Component {
public:
    static constexpr const char* kObjectName = "MianPageAvatarButton";

    void PlayUPAndScaleAni();
    void StopUPAndScaleAni();
    void DownAni();

    engine::Ref<engine::Animator> ani;
    bool isAD{false};

    void Awake() override;
};

// The frame of a panel, whose lights play while the panel is up.
class ZAVFollowPanelContainerScript final : public engine::Component {
public:
    static constexpr const char* kObjectName = "FollowPanelContainer";
    void TurnOnLights();
    void TurnOffLights();
    engine::Ref<ZAVImagesAnimation> lightScript;
    void Start() override;
};

class ZAVCDPanelContainerScript final : public engine::Component {
public:
    static constexpr const char* kObjectName = "CDPanelContainer";
    void TurnOnLights();
    void TurnOffLights();
    engine::Ref<ZAVImagesAnimation> lightScript;
    void Start() override;
};

// The song panel: the song's cover and name; its disc opens the shoot-the-same form.
class ZAVCDPanelAniScript final : public engine::Component {
public:
    static constexpr const char* kObjectName = "CDPanel";

    void PlayUPAndScaleAni();
    void PlayDownAndScaleAni();
    void ActiveTitle();
    void DeactiveTitle();
    void CDButtonClicked();
    void RefreshView(const std::shared_ptr<VidroVideoItemInfo>& work);

    engine::Ref<engine::Animator> ani;
    std::shared_ptr<VidroVideoItemInfo> currentWork;

    void Start() override;
    void OnDestroy() override;

private:
    int m_playChange{0};
};

// The pedestal under the tab bar and its two side planes.
class MotivationPlane final : public engine::Component {
public:
    static constexpr const char* kObjectName = "TabBarPedestal";

    void PlayExtendPlaneAnim();
    void PlayShortenPlaneAnim();
    void PlayMotivationPlaneAnim(bool extend);

    engine::Ref<engine::Animator> RightPlane;
    engine::Ref<engine::Animator> LeftPlane;

    void Awake() override;
};

// Clicks on the player sphere end here.
class SpherePlayerSwitchover final : public engine::Component {
public:
    void Awake() override;
    void Start() override;
};

// Hooks on the panels' animator states: each hears the state it is named for being entered and left.
class PanelStateHook : public engine::Component {
public:
    std::string stateName;
    void Start() override;

protected:
    virtual void OnStateEnter() {}
    virtual void OnStateExit() {}
};

#define VR_PANEL_STATE_HOOK(Name)                                                                            \
    class Name final : public PanelStateHook {                                                               \
    protected:                                                                                               \
        void OnStateEnter() override;                                                                        \
        void OnStateExit() override;                                                                         \
                                                                                                             \
    public:                                                                                                  \
        static void Describe(engine::TypeBuilder<Name>& b) { b.Field("stateName", &Name::stateName); }       \
    };

VR_PANEL_STATE_HOOK(FollowPanelUpScaleState)
VR_PANEL_STATE_HOOK(FollowPanelDownScaleState)
VR_PANEL_STATE_HOOK(FollowButtonFollowState)
VR_PANEL_STATE_HOOK(FollowButtonCompleteFollow)
VR_PANEL_STATE_HOOK(AvatarFlipStateScript)
VR_PANEL_STATE_HOOK(CDUpScaleState)
VR_PANEL_STATE_HOOK(CDDownScaleState)

#undef VR_PANEL_STATE_HOOK

} // namespace vr

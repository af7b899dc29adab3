// The small panels of the phone home: each wires its buttons to the panel stack, the in-app web view or a
// platform call. The user centre and the SMS login have files of their own.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "shell/panels/Home_PanelBase.h"
#include "shell/phone/GlassViewSeting.h"

namespace vr {

// Back on every panel: the panel stack steps back.
void PanelBack();
// The panel at the path opens on the stack.
void OpenPhonePanel(const std::string& path);

// The short message pop-up above the panels; it hides itself 2 s after it shows.
class Home_ShowMsgPanel final : public Home_PanelBase {
public:
    static constexpr double kShownSeconds = 2;
    engine::Ref<engine::Text> msgText;
    void SetMsg(const std::string& text);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeBuilder<Home_ShowMsgPanel>& b);
};

class Home_MainPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> m_SelectVRGlassBtn;
    engine::Ref<engine::Button> m_SelectVRGlassBtn1;
    engine::Ref<engine::Text> selectGlassName;
    engine::Ref<engine::Button> m_EnterVRBtn;
    void OnEnable() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_MainPanel>& b);
};

// One entry of the glasses list.
class GlassItem final : public engine::Component {
public:
    GlassViewSeting itemGlassvalue;
    engine::Ref<engine::Text> glassNameText;
    engine::Ref<engine::SceneObject> selectedImage;
    engine::Ref<engine::SceneObject> unSelectedImage;
    void OnBtnClick();
    void OnItemSelect();
    void OnDesSelect();
    void Awake() override;
    static void Describe(engine::TypeBuilder<GlassItem>& b);
};

class Home_SelectGlassesPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> m_DocBtn;
    engine::Ref<engine::Button> m_EnterBtn;
    engine::Ref<engine::Button> m_BackBtn;
    engine::Ref<engine::SceneObject> glassItemParent;
    std::string glassItemTemplate{"MobileHome/M_GlassItem"};
    void OnEnable() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_SelectGlassesPanel>& b);

private:
    void BuildList();
    bool m_built{false};
};

class Home_SelectDocPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> m_BackBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_SelectDocPanel>& b);
};

class Home_HelpPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> BroblemBtn;
    engine::Ref<engine::Button> BackBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_HelpPanel>& b);
};

class Home_AboutUsPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::Button> privacyPolicyBtn;
    engine::Ref<engine::Button> userPolicyBtn;
    engine::Ref<engine::Button> UpdateBtn;
    engine::Ref<engine::Button> BackBtn;
    void OnEnable() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_AboutUsPanel>& b);
};

class Home_PrivetSetingPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> MicBtn;
    engine::Ref<engine::Button> StorBtn;
    engine::Ref<engine::Button> BackBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_PrivetSetingPanel>& b);
};

class Home_LiveillustratePanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Text> weixin;
    engine::Ref<engine::Text> qq;
    engine::Ref<engine::Button> CopyWeixinBtn;
    engine::Ref<engine::Button> CopyQQBtn;
    engine::Ref<engine::Button> BackBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_LiveillustratePanel>& b);
};

// The bar of the home screens: the VR button opens the main panel, the My button the user centre.
class Home_BottomPanel final : public engine::Component {
public:
    engine::Ref<engine::Button> VRBtn;
    engine::Ref<engine::Button> MyBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_BottomPanel>& b);
};

// Gives its object the first keyboard or remote focus of the scene's event system.
class ButtonSelectHander final : public engine::Component {
public:
    engine::Ref<engine::EventSystem> eventSystem;
    void Start() override;
    static void Describe(engine::TypeBuilder<ButtonSelectHander>&) {}
};

// A text that fades in each time its object is enabled, fades out a second later and then goes away.
class AnimTween final : public engine::Component {
public:
    static constexpr double kFadeIn = 0.3;
    static constexpr double kFadeOutAt = 1;
    static constexpr double kFadeOut = 0.2;
    static constexpr double kHideAfterFadeOut = 0.3;
    engine::Ref<engine::Text> textmesh;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeBuilder<AnimTween>&) {}

private:
    void Fade(float alpha, double seconds);
};

} // namespace vr

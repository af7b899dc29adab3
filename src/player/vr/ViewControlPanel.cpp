/*
 * Turns button clicks and keys into changes of view mode, gyroscope and glasses settings, with the
 * rig doing the camera's part. Start wires the buttons and sets the first mode; from then on
 * SetWitchMode goes by isVrMode, which the two mode setters write only once they have run through.
 * Mode and gyroscope changes end in a delayed ReSetView, and they share one pending call. Update
 * first decides whether the controls give way to something covering them, then reads the keys. The
 * sign-in toast runs apart from this, driven by events.
 */
#include "player/vr/ViewControlPanel.h"

#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "player/vr/Cardboard.h"
#include "player/vr/PlayerController.h"
#include "player/vr/ViewSetingController.h"
#include "player/vr/ZAVPositionFixController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/services/ZAVADCanvasScript.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

ENGINE_COMPONENT(ViewControlPanel)

void ViewControlPanel::Describe(engine::TypeBuilder<ViewControlPanel>& b) {
    b.Field("rig", &ViewControlPanel::rig)
        .Field("scenesRoot", &ViewControlPanel::scenesRoot)
        .Field("vrMaskPanel", &ViewControlPanel::vrMaskPanel)
        .Field("vrModePanel", &ViewControlPanel::vrModePanel)
        .Field("joyStickPanel", &ViewControlPanel::joyStickPanel)
        .Field("selectDeviceTipPanel", &ViewControlPanel::selectDeviceTipPanel)
        .Field("guidPanel", &ViewControlPanel::guidPanel)
        .Field("signinToastWindow", &ViewControlPanel::signinToastWindow)
        .Field("VRTip", &ViewControlPanel::VRTip)
        .Field("gyroImage", &ViewControlPanel::gyroImage)
        .Field("gyroOnSprite", &ViewControlPanel::gyroOnSprite)
        .Field("gyroOffSprite", &ViewControlPanel::gyroOffSprite)
        .Field("backToHomeBtn", &ViewControlPanel::backToHomeBtn)
        .Field("switchModeBtn", &ViewControlPanel::switchModeBtn)
        .Field("resetViewBtn", &ViewControlPanel::resetViewBtn)
        .Field("gyroBtn", &ViewControlPanel::gyroBtn)
        .Field("glassSetingBtn", &ViewControlPanel::glassSetingBtn)
        .Field("btnPressBg", &ViewControlPanel::btnPressBg)
        .Field("glassSetingPanel", &ViewControlPanel::glassSetingPanel);
}

void ViewControlPanel::Show(engine::SceneObject* object, bool show) {
    if (object)
        object->SetActive(show);
}

// A key without a localized text is shown as it stands, so a missing translation still gives a
// visible tip.
void ViewControlPanel::Tip(const char* key) {
    ZAVCommonTipView::OpenTipViewWithText(LauguageMgr::GetInstance().ShowText(key).value_or(key), nullptr,
                                          false);
}

// The listeners last from here to OnDestroy, which must remove the same pairs of event and method.
void ViewControlPanel::Awake() {
    EventDispatcher::Instance().addEventListener(EventKeys::SHOW_MOBWINDOW_EVENT, this,
                                                 &ViewControlPanel::ShowSigninToast);
    EventDispatcher::Instance().addEventListener(EventKeys::HIDE_MOBWINDOW_EVENT, this,
                                                 &ViewControlPanel::HideSigninToast);
}

void ViewControlPanel::OnDestroy() {
    EventDispatcher::Instance().removeEventListener(EventKeys::SHOW_MOBWINDOW_EVENT, this,
                                                    &ViewControlPanel::ShowSigninToast);
    EventDispatcher::Instance().removeEventListener(EventKeys::HIDE_MOBWINDOW_EVENT, this,
                                                    &ViewControlPanel::HideSigninToast);
}

// The toast comes from the scene's field, else from the phone canvas by name, else from the
// template. Without a panel manager, a canvas or a template the event passes without effect, and
// the next one tries again.
void ViewControlPanel::ShowSigninToast(const std::any&) {
    if (!signinToastWindow) {
        // over the phone's panels, kept with them across scenes
        auto* panels = PanelManager::instence();
        auto* canvas = panels ? panels->transform().parent() : nullptr;
        if (!canvas)
            return;
        engine::SceneObject* toast = nullptr;
        if (auto* found = canvas->Find(kSigninToastName))
            toast = &found->sceneObject();
        else if (auto tmpl = engine::Resources::LoadTemplate(kSigninToastWindow))
            toast = engine::InstantiateInactive(tmpl, &canvas->sceneObject());
        if (!toast)
            return;
        // The name is what the Find above looks for, so another instance of this panel takes over
        // this toast instead of making a second.
        toast->SetName(kSigninToastName);
        signinToastWindow = toast;
    }
    // Repeated on each show, because panels added since the last one would otherwise come after
    // the toast among the siblings.
    signinToastWindow->transform().SetAsLastSibling();
    signinToastWindow->SetActive(true);
}

void ViewControlPanel::HideSigninToast(const std::any&) {
    if (signinToastWindow)
        signinToastWindow->SetActive(false);
}

// Gives a button its press animation followed by the action; a null button is skipped, so a scene
// may leave buttons out. The handler holds a Ref instead of the bare pointer and PressAnimation
// checks it for null.
void ViewControlPanel::Bind(engine::Button* button, void (ViewControlPanel::*action)()) {
    if (!button)
        return;
    engine::Ref<engine::Button> pressed(button);
    button->onClick.Add(this, [this, pressed, action] {
        PressAnimation(pressed.get());
        (this->*action)();
    });
}

void ViewControlPanel::Start() {
    // Only the key's presence counts, not its value: once written, later starts leave both
    // first-time flags false.
    if (!engine::Settings::HasKey("isFirstOpen")) {
        engine::Settings::SetInt("isFirstOpen", 1);
        isFirstOpenApp = true;
        isNeedShowVRTip = true;
    }
    if (!scenesRoot)
        scenesRoot = engine::SceneObject::Find("ScenesRoot");
    if (!rig)
        rig = PlayerController::instence();
    // Shares its name with the call in ResetViewLater. When the mode set at the end of Start runs
    // through, this 0.5 s reset is cancelled and a 0.3 s one takes its place; it stands when
    // SetToVRMode stops early to ask for the viewer.
    Invoke(
        "ReSetView", [this] { ReSetView(); }, kStartResetDelay);
    if (backToHomeBtn) {
        backToHomeBtn->onClick.Add(this, [this] { OnBackToHomeClick(); });
        // the phone's home is a panel of the phone canvas; without one there is nowhere to go back to
        Show(backToHomeBtn->sceneObject(), PanelManager::instence() != nullptr);
    }
    Bind(switchModeBtn.get(), &ViewControlPanel::SetWitchMode);
    Bind(resetViewBtn.get(), &ViewControlPanel::ReSetView);
    // The tip hangs on the click and not in ReSetView, because the delayed resets run that too and
    // would announce themselves after every mode change.
    if (resetViewBtn)
        resetViewBtn->onClick.Add(this, [this] { Tip("view_reset"); });
    Bind(gyroBtn.get(), &ViewControlPanel::SetGyro);
    Bind(glassSetingBtn.get(), &ViewControlPanel::ToggleGlassSetings);
    // The mode chosen on the phone's side is taken over without a tip, as the user has switched
    // nothing here.
    if (HomeFacade::instence().isVRModel)
        SetToVRMode(false);
    else
        SetToNormalMode(false);
    if (auto* panels = PanelManager::instence())
        panels->CheckIsPanelShowStopMedia();
}

void ViewControlPanel::SetToVRMode(bool showTip) {
    if (!rig)
        return;
    if (!engine::Settings::HasKey("GlassSelectIndex")) {
        // the first VR entry of an installation asks for the viewer first
        if (selectDeviceTipPanel)
            Show(selectDeviceTipPanel.get(), true);
        else
            Tip("select_vr_glass_tip");
        // Writing the key lets the next call pass this block. isVrMode is still false here, so
        // pressing the switch again comes back to SetToVRMode and this time enters the mode.
        engine::Settings::SetInt("GlassSelectIndex", 0);
        // The view is still in normal mode while the viewer is being asked for, so the gyroscope
        // button stays and the glasses button remains hidden.
        ShowModeButtons(false);
        return;
    }
    Show(selectDeviceTipPanel.get(), false);
    ShowModeButtons(true);
    rig->SetToVRMode();
    rig->ResetLook();
    Show(vrModePanel.get(), true);
    Show(vrMaskPanel.get(), true);
    ResetViewLater();
    UpdateGyroImage();
    if (showTip)
        Tip("Enable_VR_Mode");
    isVrMode = true;
}

void ViewControlPanel::SetToNormalMode(bool showTip) {
    if (!rig)
        return;
    // The glasses settings belong to VR mode. Closing them through the toggle, rather than just
    // hiding them, lets the settings controller store changed values and clear its open flag.
    if (glassSetingPanel && glassSetingPanel->activeSelf())
        ToggleGlassSetings();
    rig->SetToNormalMode();
    rig->ResetLook();
    ShowModeButtons(false);
    Show(vrModePanel.get(), false);
    Show(vrMaskPanel.get(), false);
    UpdateGyroImage();
    ResetViewLater();
    if (showTip)
        Tip("Enable_Normal_Mode");
    isVrMode = false;
}

// The tip's enter button comes to VR mode without the switch, so each mode shows its own buttons.
void ViewControlPanel::ShowModeButtons(bool vrMode) {
    Show(gyroBtn ? gyroBtn->sceneObject() : nullptr, !vrMode);
    Show(glassSetingBtn ? glassSetingBtn->sceneObject() : nullptr, vrMode);
}

void ViewControlPanel::SetWitchMode() {
    if (isVrMode)
        SetToNormalMode(true);
    else
        SetToVRMode(true);
}

void ViewControlPanel::SetGyro() {
    if (!rig)
        return;
    rig->ChangeGyroEnabled();
    UpdateGyroImage();
    // The rig is asked after the change, so the tip names the state now in force.
    Tip(rig->IsGyroEnabled() ? "gyro_on" : "gyro_off");
    ResetViewLater();
}

void ViewControlPanel::UpdateGyroImage() {
    bool on = !rig || rig->IsGyroEnabled();
    if (gyroImage) {
        // A missing sprite leaves the old picture, while the joystick panel below still follows
        // the gyroscope state.
        const auto& sprite = on ? gyroOnSprite : gyroOffSprite;
        if (sprite)
            gyroImage->sprite = sprite;
    }
    Show(joyStickPanel.get(), !on);
}

void ViewControlPanel::ResetViewLater() {
    // Cancelling first leaves one reset, counted from the latest request: calls at 0 s and 0.2 s
    // give a single reset at 0.5 s, not two at 0.3 s and 0.5 s.
    CancelInvoke("ReSetView");
    Invoke(
        "ReSetView", [this] { ReSetView(); }, kResetDelay);
}

void ViewControlPanel::ReSetView() {
    if (!rig)
        return;
    rig->ResetLook();
    // The scene root's own rotation is cleared only while the gyroscope is off; with it on, the
    // root keeps its rotation and just the look is reset.
    if (scenesRoot && !rig->IsGyroEnabled())
        scenesRoot->transform().SetRotation({});
    if (Cardboard* c = Cardboard::SDK())
        c->Recenter();
    if (ZAVPositionFixController* fix = ZAVPositionFixController::Instance())
        fix->FixCurrentPositionForMobile();
}

void ViewControlPanel::ShowVRSetingTip() {
    Show(VRTip.get(), true);
    isNeedShowVRTip = false;
}

void ViewControlPanel::OnBackToHomeClick() {
    // While the settings flag is up, a back press is used up by closing the settings and does not
    // leave for the phone home; a second press does. ViewSetingController raises the flag in
    // OnEnable and lowers it in CloseSetingPanel.
    if (HomeFacade::instence().isSetingPanelShow) {
        if (glassSetingPanel && glassSetingPanel->activeSelf())
            ToggleGlassSetings();
        return;
    }
    // the panel stack turns the screen to portrait before the user centre shows
    if (auto* panels = PanelManager::instence())
        panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "");
}

void ViewControlPanel::PressAnimation(engine::Button* button) {
    if (!button)
        return;
    engine::Transform& t = button->sceneObject()->transform();
    // The callback below captures this local Ref, so it needs nothing from the panel when it runs
    // 0.4 s later.
    engine::Ref<engine::SceneObject> bg = btnPressBg;
    if (bg) {
        bg->transform().SetPosition(t.position());
        bg->SetActive(true);
    }
    // A press during a running animation ends that one first, and the scale goes back to 1 so the
    // new one doesn't start from a half-shrunk button. Each run takes 0.2 s down to 0.8 and 0.2 s
    // back up, then hides the background.
    engine::Tweens::Kill(button->sceneObject());
    t.SetLocalScale({1, 1, 1});
    engine::Sequence::Create()
        .Append(engine::Tweens::Scale(t, 0.8f, 0.2).SetTarget(button->sceneObject()))
        .Append(engine::Tweens::Scale(t, 1.0f, 0.2).SetTarget(button->sceneObject()))
        .AppendCallback([bg] {
            if (bg)
                bg->SetActive(false);
        })
        .SetTarget(button->sceneObject()); // so the next press's Kill ends this one, callback and all
}

void ViewControlPanel::ToggleGlassSetings() {
    if (!glassSetingPanel)
        return;
    if (glassSetingPanel->activeSelf()) {
        // Must come before the deactivation: the controller stores changes, lowers the shared flag
        // and drops its slider listeners only in CloseSetingPanel. Hiding the object alone would
        // leave the flag up, and the back button would keep trying to close settings.
        if (auto* panel = glassSetingPanel->GetComponent<ViewSetingController>())
            panel->CloseSetingPanel();
        glassSetingPanel->SetActive(false);
    } else if (isVrMode) {
        glassSetingPanel->SetActive(true);
    }
}

// A panel over the video (one that holds it paused: a person page, search, a report) or an advert's
// first screen covers the controls: they hide and let its own buttons, some at the same corners, take the
// pointer.
void ViewControlPanel::YieldToPanels() {
    UIManager* forms = UIManager::GetInstance();
    bool covered = forms && forms->UIPanelPauseVideo;
    // an advert's first screen puts its preload and skip buttons at the same corners
    if (!m_advertLooked) {
        m_advert = engine::SceneObject::FindObjectOfType<ZAVADCanvasScript>(true);
        // Set whether or not an advert was found, so the scene is searched once and not on every
        // frame.
        m_advertLooked = true;
    }
    // A corner button counts only when its whole chain of parents is active, so one left switched
    // on under a hidden advert doesn't hide the controls.
    if (ZAVADCanvasScript* ad = m_advert.get())
        for (const auto& corner : {ad->PreLoadButton, ad->SkipADButton})
            covered = covered || (corner && corner->activeInHierarchy());
    auto* group = sceneObject()->GetComponent<engine::CanvasGroup>();
    if (!group)
        group = sceneObject()->AddComponent<engine::CanvasGroup>();
    // The group is made transparent rather than the object deactivated, because this check runs
    // from Update and has to go on running to bring the controls back.
    group->alpha = covered ? 0 : 1;
    group->interactable = group->blocksRaycasts = !covered;
}

void ViewControlPanel::Update() {
    using engine::Input;
    using engine::KeyCode;
    YieldToPanels();
    // the first press of a first start shows the guide
    if (isFirstOpenApp && Input::GetMouseButtonDown(0)) {
        isFirstOpenApp = false;
        Show(guidPanel.get(), true);
    }
    // keys typed into a text field are text, not view controls
    if (engine::TouchKeyboard::visible())
        return;
    if (Input::GetKeyDown(KeyCode::V))
        SetWitchMode();
    if (Input::GetKeyDown(KeyCode::R)) {
        ReSetView();
        // ReSetView is silent, so the key adds the tip that the button gets from its second
        // listener.
        Tip("view_reset");
    }
    if (Input::GetKeyDown(KeyCode::G))
        SetGyro();
    if (Input::GetKeyDown(KeyCode::S))
        ToggleGlassSetings();
}

} // namespace vr

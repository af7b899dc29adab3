#include "player/vr/ViewControlPanel.h"

#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/resources/Resources.h"
#include "player/vr/Cardboard.h"
#include "player/vr/PlayerController.h"
#include "player/vr/ViewSetingController.h"
#include "player/vr/ZAVPositionFixController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

ENGINE_COMPONENT(ViewControlPanel)

namespace {
constexpr const char* kSigninToastPath = "VESK/VESKCommon/VESKSignin/VESKSigninToastWindow_mob";
constexpr const char* kSigninToastName = "VESKSigninToastWindow_mob";
} // namespace

void ViewControlPanel::Describe(engine::TypeBuilder<ViewControlPanel>& b) {
    b.Field("rig", &ViewControlPanel::rig)
        .Field("glassSetingPanel", &ViewControlPanel::glassSetingPanel)
        .Field("signinToastWindow", &ViewControlPanel::signinToastWindow);
}

void ViewControlPanel::Awake() {
    auto& events = EventDispatcher::Instance();
    events.addEventListener(EventKeys::SHOW_MOBWINDOW_EVENT, this, &ViewControlPanel::ShowSigninToast);
    events.addEventListener(EventKeys::HIDE_MOBWINDOW_EVENT, this, &ViewControlPanel::HideSigninToast);
}

void ViewControlPanel::OnDestroy() {
    auto& events = EventDispatcher::Instance();
    events.removeEventListener(EventKeys::SHOW_MOBWINDOW_EVENT, this, &ViewControlPanel::ShowSigninToast);
    events.removeEventListener(EventKeys::HIDE_MOBWINDOW_EVENT, this, &ViewControlPanel::HideSigninToast);
}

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
        else if (auto tmpl = engine::Resources::LoadTemplate(kSigninToastPath))
            toast = engine::InstantiateInactive(tmpl, &canvas->sceneObject());
        if (!toast)
            return;
        toast->SetName(kSigninToastName);
        signinToastWindow = toast;
    }
    signinToastWindow->transform().SetAsLastSibling();
    signinToastWindow->SetActive(true);
}

void ViewControlPanel::HideSigninToast(const std::any&) {
    if (signinToastWindow)
        signinToastWindow->SetActive(false);
}

void ViewControlPanel::Tip(const char* key) {
    ZAVCommonTipView::OpenTipViewWithText(LauguageMgr::GetInstance().ShowText(key).value_or(key), nullptr,
                                          false);
}

void ViewControlPanel::Start() {
    if (!engine::Settings::HasKey("isFirstOpen")) {
        engine::Settings::SetInt("isFirstOpen", 1);
        isFirstOpenApp = true;
        isNeedShowVRTip = true;
    }
    if (!rig)
        rig = PlayerController::instence();
    if (HomeFacade::instence().isVRModel)
        SetToVRMode(false);
    else
        SetToNormalMode(false);
}

void ViewControlPanel::SetToVRMode(bool showTip) {
    if (!rig)
        return;
    if (!engine::Settings::HasKey("GlassSelectIndex")) {
        // the first VR entry of an installation asks for the viewer first
        engine::Settings::SetInt("GlassSelectIndex", 0);
        Tip("select_vr_glass_tip");
        return;
    }
    rig->SetToVRMode();
    rig->ResetLook();
    if (showTip)
        Tip("Enable_VR_Mode");
    isVrMode = true;
}

void ViewControlPanel::SetToNormalMode(bool showTip) {
    if (!rig)
        return;
    if (glassSetingPanel && glassSetingPanel->activeSelf())
        ToggleGlassSetings();
    rig->SetToNormalMode();
    rig->ResetLook();
    if (showTip)
        Tip("Enable_Normal_Mode");
    isVrMode = false;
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
    Tip(rig->IsGyroEnabled() ? "gyro_on" : "gyro_off");
}

void ViewControlPanel::ReSetView() {
    if (!rig)
        return;
    rig->ResetLook();
    if (Cardboard* c = Cardboard::SDK())
        c->Recenter();
    if (ZAVPositionFixController* fix = ZAVPositionFixController::Instance())
        fix->FixCurrentPositionForMobile();
}

void ViewControlPanel::ToggleGlassSetings() {
    if (!glassSetingPanel)
        return;
    if (glassSetingPanel->activeSelf()) {
        if (auto* panel = glassSetingPanel->GetComponent<ViewSetingController>())
            panel->CloseSetingPanel();
        glassSetingPanel->SetActive(false);
    } else if (isVrMode) {
        glassSetingPanel->SetActive(true);
    }
}

void ViewControlPanel::Update() {
    using engine::Input;
    using engine::KeyCode;
    // keys typed into a text field are text, not view controls
    if (engine::TouchKeyboard::visible())
        return;
    if (Input::GetKeyDown(KeyCode::V))
        SetWitchMode();
    if (Input::GetKeyDown(KeyCode::R)) {
        ReSetView();
        Tip("view_reset");
    }
    if (Input::GetKeyDown(KeyCode::G))
        SetGyro();
    if (Input::GetKeyDown(KeyCode::S))
        ToggleGlassSetings();
}

} // namespace vr

// The landscape view controls of the phone player: back to the phone home, switching between VR and
// normal mode, resetting the view, the gyroscope switch (the joystick stands in while it is off) and the
// glasses settings; the first-time viewer tip and the first-start guide. On a desktop its keys stand for
// its buttons too: V switches the mode, R resets the view, G switches the gyroscope, S opens or closes the
// glasses settings.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <any>
#include <memory>

namespace vr {

class PlayerController;
class ViewSetingController;
class ZAVADCanvasScript;

class ViewControlPanel final : public engine::Component {
public:
    static constexpr double kStartResetDelay = 0.5;
    static constexpr double kResetDelay = 0.3;
    static constexpr const char* kSigninToastWindow = "VESK/VESKCommon/VESKSignin/VESKSigninToastWindow_mob";
    static constexpr const char* kSigninToastName = "VESKSigninToastWindow_mob";

    engine::Ref<PlayerController> rig;
    engine::Ref<engine::SceneObject> scenesRoot;
    engine::Ref<engine::SceneObject> vrMaskPanel;
    engine::Ref<engine::SceneObject> vrModePanel;
    engine::Ref<engine::SceneObject> joyStickPanel;
    engine::Ref<engine::SceneObject> selectDeviceTipPanel;
    engine::Ref<engine::SceneObject> guidPanel;
    // The reminder's phone form; made over the phone's panels on its first show when the scene sets none.
    engine::Ref<engine::SceneObject> signinToastWindow;
    engine::Ref<engine::SceneObject> VRTip;
    engine::Ref<engine::Image> gyroImage;
    std::shared_ptr<engine::Sprite> gyroOnSprite;
    std::shared_ptr<engine::Sprite> gyroOffSprite;
    engine::Ref<engine::Button> backToHomeBtn;
    engine::Ref<engine::Button> switchModeBtn;
    engine::Ref<engine::Button> resetViewBtn;
    engine::Ref<engine::Button> gyroBtn;
    engine::Ref<engine::Button> glassSetingBtn;
    engine::Ref<engine::SceneObject> btnPressBg;
    engine::Ref<engine::SceneObject> glassSetingPanel;
    bool isFirstOpenApp{false};
    bool isNeedShowVRTip{false};
    bool isVrMode{false};

    void SetToVRMode(bool showTip);
    void SetToNormalMode(bool showTip);
    void SetWitchMode();
    void SetGyro();
    void ReSetView();
    void ShowVRSetingTip();
    void OnBackToHomeClick();
    // The glasses settings open in VR mode only; a second press closes them.
    void ToggleGlassSetings();

    void ShowSigninToast(const std::any&);
    void HideSigninToast(const std::any&);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ViewControlPanel>& b);

private:
    void Tip(const char* key);
    void UpdateGyroImage();
    void ShowModeButtons(bool vrMode);
    void YieldToPanels();
    void ResetViewLater();
    // The button shrinks and grows back over the press background.
    void PressAnimation(engine::Button* button);
    void Bind(engine::Button* button, void (ViewControlPanel::*action)());
    static void Show(engine::SceneObject* object, bool show);
    engine::Ref<ZAVADCanvasScript> m_advert;
    bool m_advertLooked{false};
};

} // namespace vr

// The landscape view controls of the phone player: switching between VR and normal mode, resetting the
// view, the gyroscope switch and the glasses settings. On a desktop its keys stand for its buttons:
// V switches the mode, R resets the view, G switches the gyroscope, S opens or closes the glasses settings.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class PlayerController;
class ViewSetingController;

class ViewControlPanel final : public engine::Component {
public:
    engine::Ref<PlayerController> rig;
    engine::Ref<engine::SceneObject> glassSetingPanel;
    // The reminder's phone form; made over the phone's panels on its first show when the scene sets none.
    engine::Ref<engine::SceneObject> signinToastWindow;
    bool isFirstOpenApp{false};
    bool isNeedShowVRTip{false};
    bool isVrMode{false};

    void SetToVRMode(bool showTip);
    void SetToNormalMode(bool showTip);
    void SetWitchMode();
    void SetGyro();
    void ReSetView();
    // The glasses settings open in VR mode only; a second press closes them.
    void ToggleGlassSetings();

    void ShowSigninToast(const std::any&);
    void HideSigninToast(const std::any&);

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ViewControlPanel>& b);

private:
    void Tip(const char* key);
};

} // namespace vr

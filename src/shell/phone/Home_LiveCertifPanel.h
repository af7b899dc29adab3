// The would-be anchor's identity check on the phone: full name and identity-card number, then the face
// check; a verified anchor goes on to the broadcast scene in landscape.
#pragma once

#include "engine/ui/Button.h"
#include "shell/panels/Home_PanelBase.h"
#include "widgets/input/ZAVInputField.h"

#include <string>

namespace vr {

class Home_LiveCertifPanel final : public Home_PanelBase {
public:
    static constexpr const char* kIncomplete = "请输入完整信息";
    static constexpr const char* kFailed = "认证失败";
    static constexpr const char* kCameraDenied = "需要同意相机权限才能进行认证哦～";
    static constexpr const char* kCameraDeniedForGood = "需要到应用权限设置中打开相机权限才能继续哦～";

    engine::Ref<engine::Button> StartCertifBtn;
    engine::Ref<ZAVInputField> name_inputField;
    engine::Ref<ZAVInputField> identity_inputField;
    engine::Ref<engine::Button> BackBtn;
    // A verification is running: further presses of the start button wait for its end.
    bool isDetecting{false};

    void OnStartCertif();
    void OnDetectOver(int result);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_LiveCertifPanel>& b);

private:
    // Hidden under a panel opened above it, rather than closed.
    bool m_covered{false};
    // The running check was started by this showing of the panel (not one closed since by Back).
    bool m_askedHere{false};
};

} // namespace vr

// A button that, once clicked, shows a loading picture instead of its label and refuses clicks for 5 s.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vr {

class ZAVCommonTimer;

class ButtonLoading final : public engine::Button {
public:
    bool CanClick() const { return isCanClick; }
    void SetCanClick(bool value);

    bool isCanClick{true};
    engine::Ref<ZAVCommonTimer> clickTimer;
    engine::Ref<engine::Text> BtnText;
    engine::Ref<engine::RawImage> LoadingImage;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // The timer lives on an object of its own, which goes with the button.
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnSubmit(const engine::UiEvent& e) override;

    static void Describe(engine::TypeBuilder<ButtonLoading>& b) {
        DescribeSelectable(b);
        b.Field("BtnText", &ButtonLoading::BtnText).Field("LoadingImage", &ButtonLoading::LoadingImage);
    }

private:
    void UpdateLook();
    bool Accept();
};

} // namespace vr

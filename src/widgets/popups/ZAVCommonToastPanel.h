// The sized toast form: a text whose container grows by 16 for every 24 characters, and a close button.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVCommonToastPanel final : public BaseUIForm {
public:
    // Returns the form so the caller may close it; null when it cannot be loaded.
    static ZAVCommonToastPanel* Show(const std::string& description, bool isSetBlackBackground);

    void RefreshDescription(const std::string& description, bool isSetBlackBackground);
    void CloseCurrentToast() { CloseUIForm(); }

    int minTextLength{24};
    float OtherHeight{40};
    float OneLineHeight{16};
    std::string m_Text;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::RectTransform> ContainerRectTransform;
    engine::Ref<engine::Image> BackGroundImage;
    engine::Ref<engine::SceneObject> CloseButton;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVCommonToastPanel>& b) {
        b.Field("label", &ZAVCommonToastPanel::label)
            .Field("ContainerRectTransform", &ZAVCommonToastPanel::ContainerRectTransform)
            .Field("BackGroundImage", &ZAVCommonToastPanel::BackGroundImage)
            .Field("CloseButton", &ZAVCommonToastPanel::CloseButton);
    }
};

} // namespace vr

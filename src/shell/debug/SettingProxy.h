// The developer's proxy address field: stores "http://" and the typed address under "settingProxy", or
// clears it. The request layer sends without a proxy whatever is stored.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "widgets/input/ZAVInputField.h"

#include <string>

namespace vr {

class SettingProxy final : public engine::Component {
public:
    static constexpr const char* kKey = "settingProxy";
    static constexpr const char* kScheme = "http://";

    engine::Ref<ZAVInputField> ProxyInput;
    engine::Ref<engine::Image> SureImage;
    engine::Ref<engine::Image> ClearImage;

    // The stored address, or the empty text.
    static std::string GetSettingProxy();
    void ClickSureButton();
    void Clear();

    void OnEnable() override;
    static void Describe(engine::TypeBuilder<SettingProxy>& b) {
        b.Field("ProxyInput", &SettingProxy::ProxyInput)
            .Field("SureImage", &SettingProxy::SureImage)
            .Field("ClearImage", &SettingProxy::ClearImage);
    }

private:
    bool m_shown{false};
};

} // namespace vr

// The tip about a resolution switch under way; it closes when the switch succeeds.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <any>
#include <string>

namespace vr {

class ZAVLoadingTipPop final : public BaseUIForm {
public:
    // The level's name inside the localised "ratio_switch" text.
    void RefreshText(const std::string& text);

    engine::Ref<engine::RectTransform> TipTextContent;
    std::string CurrentRatio;
    engine::Ref<engine::Text> label;

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVLoadingTipPop>& b) {
        b.Field("TipTextContent", &ZAVLoadingTipPop::TipTextContent).Field("label", &ZAVLoadingTipPop::label);
    }

private:
    void OnSwitchRatioSuccess(const std::any&);
};

} // namespace vr

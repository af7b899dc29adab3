// An on-off switch whose scene object is named by the settings key it shows. It only shows and flips
// the stored state; whoever hears the shared event decides what to store.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace vr {

class UISwitchButtonController final : public engine::Component {
public:
    static constexpr const char* kCheckedBg = "UISwitchButtonCheckedBg";
    static constexpr const char* kUnCheckBg = "UISwitchButtonUnCheckBg";

    engine::Ref<engine::RawImage> Background;
    engine::Ref<engine::RectTransform> checkImage;
    bool isChecked{true};
    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool value) { m_isChecked = value; }

    // Every switch raises it: (the new state, the switch's scene object).
    static engine::Event<bool, engine::SceneObject*>& OnCheckStatusChanged();

    void OnClickButton();
    // The stored integer under key (or the default) is above 0. A value of another type counts as the
    // default, with one log line.
    static bool ReadStorageSwitchStatus(const std::string& key, int defaultValue = 1);

    // The knob's last animation: "CheckAnima", "UnCheckAnima" or "UnCheckStillAnima".
    const std::string& knobState() const { return m_knobState; }

    void Awake() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<UISwitchButtonController>& b) {
        b.Field("Background", &UISwitchButtonController::Background)
            .Field("checkImage", &UISwitchButtonController::checkImage);
    }

private:
    void Show(bool on, const char* knob);

    bool m_isChecked{false};
    std::string m_knobState;
};

} // namespace vr

// The fading toast: fades in, stays until 2 s after its first frame, fades out, then closes and is
// destroyed, so the next toast loads a fresh copy.
#pragma once

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <string>

namespace vr {

class ZAVToastPanel final : public BaseUIForm {
public:
    static void Show(const std::string& message);

    std::function<void()> dismissDelegate;
    engine::Ref<engine::Text> label;
    std::string message;
    double dismissDelayTime{2};
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float lifeTime{0};

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVToastPanel>& b) {
        b.Field("label", &ZAVToastPanel::label).Field("canvasGroup", &ZAVToastPanel::canvasGroup);
    }

private:
    void fadeInOut();
    bool m_closed{false};
};

} // namespace vr

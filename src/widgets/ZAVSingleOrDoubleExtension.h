// Tells a single tap from a double tap and from a long press on any object.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

#include <any>

namespace vr {

class ZAVSingleOrDoubleExtension final : public engine::Component,
                                         public engine::PointerDownHandler,
                                         public engine::PointerUpHandler,
                                         public engine::PointerExitHandler,
                                         public engine::PointerClickHandler {
public:
    // The shared instance, made on first use with the default times.
    static ZAVSingleOrDoubleExtension* GetInstance();
    // Tells every instance whether the taps under way belong to a slider drag (they are then dropped).
    void SetIsOnClick(bool isSlider);

    float pressDurationTime{0.8f};
    bool responseOnceByPress{false};
    float doubleClickIntervalTime{0.4f};
    engine::Event<> onDoubleClick;
    engine::Event<> onPress;
    engine::Event<> onClick;
    bool isDown{false};
    bool isPress{false};
    float downTime{0};
    float clickIntervalTime{0};
    int clickTimes{0};
    bool isSlider{false};

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVSingleOrDoubleExtension>& b);

private:
    void OnFilterClick(const std::any& arg);
};

} // namespace vr

// The clicks of the player scene's click panel, the picture behind every form: a single click shows or
// hides the feed menu bar together with the gaze line; a double click likes the playing work.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
}

namespace vr {

class GlobleEventControl final : public engine::Component {
public:
    static GlobleEventControl* instence();

    void AddOnClickEvent(std::function<void()> action);
    void onClick();
    void onDoubleClick();
    void HideOrDisplayLine(bool show);

    // The panel whose clicks come here (a child of this object).
    engine::Ref<engine::Button> clickPanel;
    bool isDisPlayHand{false};

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<GlobleEventControl>& b);

private:
    std::vector<std::function<void()>> onClickEvent;
};

} // namespace vr

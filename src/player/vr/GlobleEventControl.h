// The clicks of the player scene's click panel, the picture behind every form: a single click shows or
// hides the menu of the moment (the feed menu bar, the album menu or the live room's menu) together with the
// gaze line; a double click likes the playing work.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <any>
#include <functional>
#include <vector>

namespace engine {
class Button;
}

namespace vr {

class BaseUIForm;

class GlobleEventControl final : public engine::Component {
public:
    static GlobleEventControl* instence();

    void AddOnClickEvent(std::function<void()> action);
    void onClick();
    void onDoubleClick();
    void onPress() {}
    void SetPointerOnGloblePanle(bool on) { PointerOnGloblePanle = on; }
    void HideOrDisplayLine(bool show);
    void FixCurrentPositionWay(bool fix) { HideOrDisplayLine(fix); }

    // The panel whose clicks come here (a child of this object).
    engine::Ref<engine::Button> clickPanel;
    bool PointerOnGloblePanle{false};
    bool isDisPlayHand{false};

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<GlobleEventControl>& b);

private:
    // A shown menu hides with the gaze line; true then, or when another form keeps it closed.
    bool HidesOrStaysClosed(BaseUIForm& menu);
    void AlbumMenu();
    void FeedMenu();
    void LiveMenu();
    void OnFormDisplayed(const std::any&);
    std::vector<std::function<void()>> onClickEvent;
};

} // namespace vr

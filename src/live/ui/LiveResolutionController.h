// The resolution picker of the viewer's live menu: a label with the current level that unfolds the levels
// the current room has an address for. A choice is kept for live rooms and works alike and replays the room.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/records/ResolutionPlayUrls.h"

namespace vr {

class LiveResolutionController final : public engine::Component {
public:
    using Level = ResolutionRatioEnum;

    engine::Ref<engine::SceneObject> AutoBtn, StandardBtn, HeighBtn, SuperBtn, SuperHeigh, SuperSuperHeigh;
    engine::Ref<engine::SceneObject> AutoBtnBg, StandardBtnBg, HeighBtnBg, SuperBtnBg, SuperHeighBg,
        SuperSuperHeighBg;
    engine::Ref<engine::RectTransform> RatioSwitchContainer;
    engine::Ref<engine::SceneObject> OtherAear;
    engine::Ref<engine::Text> CurrentRatioText;

    void RefreshButtons();
    void ShowSwitchRatio();
    void HideSwitchRatio();
    void OnClickRatioBtnWithType(Level level);
    void OnEnterBtn(Level level);
    void OnExitBtn(Level level);

    Level currentRatioType() const { return _currentRatioType; }
    bool isDisplaySwitchRatio() const { return _isDiaplaySwitchRatio; }
    engine::SceneObject* Button(Level level) const;
    engine::SceneObject* Background(Level level) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<LiveResolutionController>& b);

private:
    void HideAllBg();
    void Highlight(Level level, bool shown);
    void ShowName(Level level);

    Level _currentRatioType{Level::AUTO};
    bool _isDiaplaySwitchRatio{false};
};

} // namespace vr

// The resolution picker of the playback menu: a button with the current level's name that unfolds a
// column of the levels the playing work has an address for. A choice is kept as the user's level for
// works and live rooms and reopens the work at the same position.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/records/ResolutionPlayUrls.h"

#include <any>
#include <array>
#include <string>

namespace vr {

class ZAVResolutionRatioController final : public engine::Component {
public:
    using Level = ResolutionRatioEnum;

    engine::Ref<engine::SceneObject> AutoBtn;
    engine::Ref<engine::SceneObject> StandardBtn;
    engine::Ref<engine::SceneObject> HeighBtn;
    engine::Ref<engine::SceneObject> SuperBtn;
    engine::Ref<engine::SceneObject> SuperHeigh;
    engine::Ref<engine::SceneObject> SuperSuperHeigh;
    engine::Ref<engine::SceneObject> OtherAear;
    engine::Ref<engine::SceneObject> AutoBtnBg;
    engine::Ref<engine::SceneObject> StandardBtnBg;
    engine::Ref<engine::SceneObject> HeighBtnBg;
    engine::Ref<engine::SceneObject> SuperBtnBg;
    engine::Ref<engine::SceneObject> SuperHeighBg;
    engine::Ref<engine::SceneObject> SuperSuperHeighBg;
    engine::Ref<engine::RectTransform> RatioSwitchContainer;
    engine::Ref<engine::Text> CurrentRatioText;

    void RefreshTag();
    void HideAllBg();
    void SwitchBtnBgWithType(Level level, bool shown);
    void ChangeTextWithType(Level level);
    void ShowSwitchRatio();
    void HideSwitchRatio();
    void OnClickRatioBtnWithType(Level level);
    void OnEnterBtn(Level level);
    void OnExitBtn(Level level);

    Level currentRatioType() const { return _currentRatioType; }
    bool isDisplaySwitchRatio() const { return _isDiaplaySwitchRatio; }
    bool isSwitching() const { return _isSwitching; }
    // The localisation key of a level's name; null outside the six.
    static const char* TextKey(Level level);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVResolutionRatioController>& b);

private:
    engine::SceneObject* Button(Level level) const;
    engine::SceneObject* Background(Level level) const;
    void OnSwitchRatioSuccess(const std::any&);
    void OnSwitchFailed(Level failed, Level kept);
    void SubscribeQueue();
    static void Store(Level level);

    Level _currentRatioType{Level::AUTO};
    bool _isDiaplaySwitchRatio{false};
    bool _isSwitching{false};
    bool m_bound{false};
};

} // namespace vr

/*
 * Runs a picker that unfolds a column of levels and applies the one clicked. Awake restores the
 * stored level, Start wires the input callbacks, and OnEnable re-reads which levels are on offer,
 * folds the column and marks the current level. A click ends in OnClickRatioBtnWithType, which
 * settles the level, stores it and has the live facade update playback. The current level and the
 * unfolded flag are the state the handlers share, and the backgrounds have to be kept in step with
 * that level.
 */
#include "live/ui/LiveResolutionController.h"

#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "live/room/LiveFacade.h"
#include "player/menus/ZAVResolutionRatioController.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/settings/PrefstoreManager.h"

#include <array>

namespace vr {

ENGINE_COMPONENT(LiveResolutionController)

namespace {
using Level = ResolutionRatioEnum;
constexpr std::array<Level, 6> kLevels{Level::AUTO,  Level::STANDARD,     Level::HEIGH,
                                       Level::SUPER, Level::SUPER_HEIGHT, Level::SUPER_SUPER_HEIGHT};

// Bounds both the cast of a stored number and the array index in Button and Background. The enum's
// values must run from 1 to 6 in the order of those arrays.
bool IsLevel(Level level) {
    return static_cast<int>(level) >= 1 && static_cast<int>(level) <= 6;
}
} // namespace

void LiveResolutionController::Describe(engine::TypeBuilder<LiveResolutionController>& b) {
    using C = LiveResolutionController;
    b.Field("AutoBtn", &C::AutoBtn)
        .Field("StandardBtn", &C::StandardBtn)
        .Field("HeighBtn", &C::HeighBtn)
        .Field("SuperBtn", &C::SuperBtn)
        .Field("SuperHeigh", &C::SuperHeigh)
        .Field("SuperSuperHeigh", &C::SuperSuperHeigh)
        .Field("AutoBtnBg", &C::AutoBtnBg)
        .Field("StandardBtnBg", &C::StandardBtnBg)
        .Field("HeighBtnBg", &C::HeighBtnBg)
        .Field("SuperBtnBg", &C::SuperBtnBg)
        .Field("SuperHeighBg", &C::SuperHeighBg)
        .Field("SuperSuperHeighBg", &C::SuperSuperHeighBg)
        .Field("RatioSwitchContainer", &C::RatioSwitchContainer)
        .Field("OtherAear", &C::OtherAear)
        .Field("CurrentRatioText", &C::CurrentRatioText);
}

// The value less one is the index, so a level of value 2 picks StandardBtn. A value outside 1 to 6
// gives null before the array is read, so callers test the result.
engine::SceneObject* LiveResolutionController::Button(Level level) const {
    const engine::Ref<engine::SceneObject>* refs[] = {&AutoBtn,  &StandardBtn, &HeighBtn,
                                                      &SuperBtn, &SuperHeigh,  &SuperSuperHeigh};
    return IsLevel(level) ? refs[static_cast<int>(level) - 1]->get() : nullptr;
}

engine::SceneObject* LiveResolutionController::Background(Level level) const {
    const engine::Ref<engine::SceneObject>* refs[] = {&AutoBtnBg,  &StandardBtnBg, &HeighBtnBg,
                                                      &SuperBtnBg, &SuperHeighBg,  &SuperSuperHeighBg};
    return IsLevel(level) ? refs[static_cast<int>(level) - 1]->get() : nullptr;
}

void LiveResolutionController::Awake() {
    int stored = PrefstoreManager::Instance().GetIntWithType(PrefstoreType::Live_RATIO, 1);
    // A stored number that is no level, such as 0 or 9, becomes AUTO here, so later code can rely
    // on a valid current level.
    _currentRatioType = IsLevel(static_cast<Level>(stored)) ? static_cast<Level>(stored) : Level::AUTO;
}

void LiveResolutionController::Start() {
    for (Level level : kLevels) {
        auto* l = EventTriggerListener::Get(Button(level));
        // A level that yields no listener is passed over and the remaining ones are still wired.
        if (!l)
            continue;
        engine::Ref<LiveResolutionController> self(this);
        l->onClick = [self, level](engine::SceneObject*) {
            if (self)
                self->OnClickRatioBtnWithType(level);
        };
        l->onEnter = [self, level](engine::SceneObject*) {
            if (self)
                self->OnEnterBtn(level);
        };
        l->onExit = [self, level](engine::SceneObject*) {
            if (self)
                self->OnExitBtn(level);
        };
    }
    // The component's own object acts as the toggle: the flag decides whether a click folds or
    // unfolds.
    EventTriggerListener::BindClick(sceneObject(), this, [this] {
        if (_isDiaplaySwitchRatio)
            HideSwitchRatio();
        else
            ShowSwitchRatio();
    });
    EventTriggerListener::BindClick(OtherAear.get(), this, [this] { HideSwitchRatio(); });
}

void LiveResolutionController::OnEnable() {
    RefreshButtons();
    HideSwitchRatio();
    // All backgrounds go off before the current one goes on; the other way round the mark would be
    // wiped at once.
    HideAllBg();
    Highlight(_currentRatioType, true);
    ShowName(_currentRatioType);
}

void LiveResolutionController::RefreshButtons() {
    auto* facade = LiveFacade::GetInstance();
    // AUTO stays on offer whatever the facade says. For another level, a true answer from
    // CheckLiveResolution hides its button.
    for (Level level : kLevels)
        if (auto* b = Button(level))
            b->SetActive(level == Level::AUTO || !facade->CheckLiveResolution(level));
}

void LiveResolutionController::HideAllBg() {
    for (Level level : kLevels)
        Highlight(level, false);
}

void LiveResolutionController::Highlight(Level level, bool shown) {
    if (auto* bg = Background(level))
        bg->SetActive(shown);
}

void LiveResolutionController::ShowName(Level level) {
    const char* key = ZAVResolutionRatioController::TextKey(level);
    // Without a translation the label shows the key itself; a level without a key leaves the old
    // text standing.
    if (key && CurrentRatioText)
        CurrentRatioText->SetText(LauguageMgr::GetInstance().ShowText(key).value_or(key));
}

void LiveResolutionController::ShowSwitchRatio() {
    if (OtherAear)
        OtherAear->SetActive(true);
    _isDiaplaySwitchRatio = true;
    if (auto* column = RatioSwitchContainer.get()) {
        // The column is flattened first so that the tween grows it from zero height, not from
        // whatever scale it had.
        column->transform().SetLocalScale({1, 0, 1});
        engine::Tweens::Scale(column->transform(), engine::Vec3{1, 1, 1}, 0.2);
    }
    HideAllBg();
    Highlight(_currentRatioType, true);
}

void LiveResolutionController::HideSwitchRatio() {
    if (OtherAear)
        OtherAear->SetActive(false);
    _isDiaplaySwitchRatio = false;
    if (auto* column = RatioSwitchContainer.get()) {
        // A running unfold is stopped before the column is flattened, as it could otherwise go on
        // writing the scale and open the column again.
        engine::Tweens::Kill(column->sceneObject());
        column->transform().SetLocalScale({1, 0, 1});
    }
}

void LiveResolutionController::OnEnterBtn(Level level) {
    // The current level is already lit. OnExitBtn makes the same test, so a pointer passing over
    // cannot clear its mark.
    if (level != _currentRatioType)
        Highlight(level, true);
}

void LiveResolutionController::OnExitBtn(Level level) {
    if (level != _currentRatioType)
        Highlight(level, false);
}

void LiveResolutionController::OnClickRatioBtnWithType(Level level) {
    // Folding comes before the early return, so a click on the current level simply closes the
    // column.
    HideSwitchRatio();
    if (level == _currentRatioType || !IsLevel(level))
        return;
    auto* facade = LiveFacade::GetInstance();
    // Availability is asked again at the click, since the buttons were last set when the component
    // was enabled. A level now ruled out turns into AUTO, and AUTO is what gets shown and stored.
    if (facade->CheckLiveResolution(level))
        level = Level::AUTO;
    ShowName(level);
    // The old background has to go off before _currentRatioType is overwritten, because that field
    // is the only record of which one is lit.
    Highlight(_currentRatioType, false);
    _currentRatioType = level;
    Highlight(level, true);
    // The choice goes under two keys: Awake reads Live_RATIO back, while RATIO is only written
    // here.
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::Live_RATIO, static_cast<int>(level));
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::RATIO, static_cast<int>(level));
    engine::Settings::Save();
    facade->ChangeResolutionUpdatePlay();
}

} // namespace vr

/*
 * Lets the user pick a playback resolution from a folding column. _currentRatioType holds the
 * choice: it is read from the preferences in Awake, lights one background and feeds the label,
 * which shows the automatic level's name when the playing item lacks the chosen one. A click
 * stores the choice, asks the queue to switch and opens a loading tip. The outcome comes back as
 * the SWITCH_RATIO_SUCCESS event or through the queue's ResolutionSwitchFailed, and _isSwitching
 * spans the time between.
 */
#include "player/menus/ZAVResolutionRatioController.h"

#include "engine/app/Settings.h"
#include "engine/tween/Tweens.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/settings/PrefstoreManager.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVLoadingTipPop.h"

namespace vr {

ENGINE_COMPONENT(ZAVResolutionRatioController)

namespace {
using Level = ResolutionRatioEnum;
constexpr std::array<Level, 6> kLevels{Level::AUTO,  Level::STANDARD,     Level::HEIGH,
                                       Level::SUPER, Level::SUPER_HEIGHT, Level::SUPER_SUPER_HEIGHT};
constexpr double kUnfoldSeconds = 0.2;

// Guards the table lookups in Button and Background, which use the value minus one as an index,
// and filters stored numbers.
bool IsLevel(Level level) {
    return static_cast<int>(level) >= 1 && static_cast<int>(level) <= 6;
}

const MediaItem* CurrentItem() {
    auto* q = MediaItemListManager::Instance();
    return q && q->CurrentItem() ? q->CurrentItem().get() : nullptr;
}

// With no current item every level counts as present.
bool Lacks(Level level) {
    const MediaItem* item = CurrentItem();
    // CheckMediaItem answers true when the item lacks the level, which is why RefreshTag negates
    // it.
    return item && MediaItemListManager::CheckMediaItem(*item, level);
}

std::string LevelName(Level level) {
    const char* key = ZAVResolutionRatioController::TextKey(level);
    // A key without a translation is shown as it is; a level outside the six gives an empty name.
    return key ? LauguageMgr::GetInstance().ShowText(key).value_or(key) : std::string();
}
} // namespace

void ZAVResolutionRatioController::Describe(engine::TypeBuilder<ZAVResolutionRatioController>& b) {
    using C = ZAVResolutionRatioController;
    b.Field("AutoBtn", &C::AutoBtn)
        .Field("StandardBtn", &C::StandardBtn)
        .Field("HeighBtn", &C::HeighBtn)
        .Field("SuperBtn", &C::SuperBtn)
        .Field("SuperHeigh", &C::SuperHeigh)
        .Field("SuperSuperHeigh", &C::SuperSuperHeigh)
        .Field("OtherAear", &C::OtherAear)
        .Field("AutoBtnBg", &C::AutoBtnBg)
        .Field("StandardBtnBg", &C::StandardBtnBg)
        .Field("HeighBtnBg", &C::HeighBtnBg)
        .Field("SuperBtnBg", &C::SuperBtnBg)
        .Field("SuperHeighBg", &C::SuperHeighBg)
        .Field("SuperSuperHeighBg", &C::SuperSuperHeighBg)
        .Field("RatioSwitchContainer", &C::RatioSwitchContainer)
        .Field("CurrentRatioText", &C::CurrentRatioText);
}

// The keys don't follow the enumerators' names: HEIGH reads "ratio_super" and SUPER reads
// "ratio_2K". Look a label up here rather than deriving it from the enumerator.
const char* ZAVResolutionRatioController::TextKey(Level level) {
    switch (level) {
    case Level::AUTO:
        return "ratio_auto";
    case Level::STANDARD:
        return "ratio_stand";
    case Level::HEIGH:
        return "ratio_super";
    case Level::SUPER:
        return "ratio_2K";
    case Level::SUPER_HEIGHT:
        return "ratio_4K";
    case Level::SUPER_SUPER_HEIGHT:
        return "ratio_8K";
    }
    return nullptr;
}

engine::SceneObject* ZAVResolutionRatioController::Button(Level level) const {
    // The order must match the enumerator values: value 3 reads refs[2], HeighBtn. The table in
    // Background has to keep the same order.
    const engine::Ref<engine::SceneObject>* refs[] = {&AutoBtn,  &StandardBtn, &HeighBtn,
                                                      &SuperBtn, &SuperHeigh,  &SuperSuperHeigh};
    return IsLevel(level) ? refs[static_cast<int>(level) - 1]->get() : nullptr;
}

engine::SceneObject* ZAVResolutionRatioController::Background(Level level) const {
    const engine::Ref<engine::SceneObject>* refs[] = {&AutoBtnBg,  &StandardBtnBg, &HeighBtnBg,
                                                      &SuperBtnBg, &SuperHeighBg,  &SuperSuperHeighBg};
    return IsLevel(level) ? refs[static_cast<int>(level) - 1]->get() : nullptr;
}

void ZAVResolutionRatioController::Awake() {
    int stored = PrefstoreManager::Instance().GetIntWithType(PrefstoreType::RATIO, 1);
    // A stored number outside 1 to 6 falls back to AUTO, so the rest of the class starts from a
    // valid level.
    _currentRatioType = IsLevel(static_cast<Level>(stored)) ? static_cast<Level>(stored) : Level::AUTO;
    EventDispatcher::Instance().addEventListener(EventName::SWITCH_RATIO_SUCCESS, this,
                                                 &ZAVResolutionRatioController::OnSwitchRatioSuccess);
    SubscribeQueue();
}

// Binds both handlers or neither: if the queue or the player isn't there yet, m_bound stays false
// and the call from Start tries again.
void ZAVResolutionRatioController::SubscribeQueue() {
    if (m_bound)
        return;
    auto* q = MediaItemListManager::Instance();
    MediaController* player = MediaController::Instance();
    if (!q || !player)
        return;
    q->ResolutionSwitchFailed.Add(this, [this](Level failed, Level kept) { OnSwitchFailed(failed, kept); });
    // The work may change while the menu shows: its levels follow the work that starts.
    player->MediaStartedHandler.Add(this, [this] {
        // An unfolded column is left alone so its buttons don't change under the pointer, and a
        // hidden menu needs no work because OnEnable refreshes it.
        if (sceneObject()->activeInHierarchy() && !_isDiaplaySwitchRatio) {
            RefreshTag();
            ChangeTextWithType(_currentRatioType);
        }
    });
    m_bound = true;
}

void ZAVResolutionRatioController::OnDestroy() {
    EventDispatcher::Instance().removeEventListener(EventName::SWITCH_RATIO_SUCCESS, this,
                                                    &ZAVResolutionRatioController::OnSwitchRatioSuccess);
}

void ZAVResolutionRatioController::Start() {
    SubscribeQueue();
    for (Level level : kLevels) {
        auto* l = EventTriggerListener::Get(Button(level));
        if (!l)
            continue;
        // The handlers hold a Ref and test it before each use instead of relying on a bare this.
        engine::Ref<ZAVResolutionRatioController> self(this);
        l->onClick = [self, level](engine::SceneObject*) {
            if (self)
                self->OnClickRatioBtnWithType(level);
        };
        l->onEnter = [self, level](engine::SceneObject*) {
            if (self)
                self->OnEnterBtn(level);
        };
        // The current level's background marks the choice, so it stays lit when the pointer
        // leaves.
        l->onExit = [self, level](engine::SceneObject*) {
            if (self && level != self->_currentRatioType)
                self->SwitchBtnBgWithType(level, false);
        };
    }
    // A click on the control itself toggles the column; a click on OtherAear only folds it.
    EventTriggerListener::BindClick(sceneObject(), this, [this] {
        if (_isDiaplaySwitchRatio)
            HideSwitchRatio();
        else
            ShowSwitchRatio();
    });
    EventTriggerListener::BindClick(OtherAear.get(), this, [this] { HideSwitchRatio(); });
}

// Brings the menu to a known state each time it is enabled: folded, with the buttons of the
// present item and one lit background. All backgrounds go dark first, since a hover may have left
// another one lit.
void ZAVResolutionRatioController::OnEnable() {
    RefreshTag();
    _isDiaplaySwitchRatio = false;
    HideAllBg();
    HideSwitchRatio();
    SwitchBtnBgWithType(_currentRatioType, true);
    ChangeTextWithType(_currentRatioType);
}

// Hides every button, then shows those the item has. Without an item they all stay hidden,
// although Lacks reports no level as missing and the label keeps the chosen name.
void ZAVResolutionRatioController::RefreshTag() {
    for (Level level : kLevels)
        if (auto* b = Button(level))
            b->SetActive(false);
    const MediaItem* item = CurrentItem();
    if (!item)
        return;
    for (Level level : kLevels)
        if (auto* b = Button(level); b && !MediaItemListManager::CheckMediaItem(*item, level))
            b->SetActive(true);
}

void ZAVResolutionRatioController::HideAllBg() {
    for (Level level : kLevels)
        if (auto* bg = Background(level))
            bg->SetActive(false);
}

void ZAVResolutionRatioController::SwitchBtnBgWithType(Level level, bool shown) {
    if (auto* bg = Background(level))
        bg->SetActive(shown);
}

void ZAVResolutionRatioController::ChangeTextWithType(Level level) {
    if (!IsLevel(level) || !CurrentRatioText)
        return;
    // Only the label falls back. With SUPER_HEIGHT chosen and an item without it, the text reads
    // as AUTO while _currentRatioType and the lit background stay on SUPER_HEIGHT.
    CurrentRatioText->SetText(LevelName(Lacks(level) ? Level::AUTO : level));
}

void ZAVResolutionRatioController::ShowSwitchRatio() {
    if (OtherAear)
        OtherAear->SetActive(true);
    _isDiaplaySwitchRatio = true;
    if (auto* column = RatioSwitchContainer.get()) {
        engine::Transform& t = column->transform();
        // Flattened in height only, so the column unfolds vertically to full size in 0.2 seconds.
        t.SetLocalScale({1, 0, 1});
        engine::Tweens::Scale(t, engine::Vec3{1, 1, 1}, kUnfoldSeconds);
    }
    HideAllBg();
    SwitchBtnBgWithType(_currentRatioType, true);
}

void ZAVResolutionRatioController::HideSwitchRatio() {
    if (OtherAear)
        OtherAear->SetActive(false);
    _isDiaplaySwitchRatio = false;
    if (auto* column = RatioSwitchContainer.get()) {
        // A running unfold has to be stopped first, or it would go on scaling and open the column
        // again after the reset.
        engine::Tweens::Kill(column->sceneObject());
        column->transform().SetLocalScale({1, 0, 1});
    }
}

void ZAVResolutionRatioController::OnEnterBtn(Level level) {
    if (level != _currentRatioType)
        SwitchBtnBgWithType(level, true);
}

void ZAVResolutionRatioController::OnExitBtn(Level level) {
    if (level != _currentRatioType)
        SwitchBtnBgWithType(level, false);
}

// Folds the column for any click; choosing the current level or an invalid one ends there.
void ZAVResolutionRatioController::OnClickRatioBtnWithType(Level level) {
    HideSwitchRatio();
    if (level == _currentRatioType || !IsLevel(level))
        return;
    // A work without the level plays its automatic address, but the choice stays the user's: the queue
    // falls back for this work only, and the next work that has the level plays it.
    ChangeTextWithType(level);
    _currentRatioType = level;
    if (auto* q = MediaItemListManager::Instance())
        q->SwitchResolutionRatio(level);
    else
        ZAVCommonTipView::OpenTipViewWithText("Switch Ratio Error", nullptr, false);
    Store(level);
    // The tip names the level that will really play, so a level the item lacks appears under
    // AUTO's name.
    std::string name = LevelName(Lacks(level) ? Level::AUTO : level);
    auto* ui = UIManager::GetInstance();
    if (!ui)
        return;
    // A second choice during a running switch only renames the tip that is already up instead of
    // creating another.
    if (_isSwitching) {
        if (auto* tip =
                dynamic_cast<ZAVLoadingTipPop*>(ui->GetBaseUIFormWithName(PanelName::ZAV_LOADING_TIP_POP)))
            tip->RefreshText(name);
        return;
    }
    _isSwitching = true;
    // Created and shown in two steps so that the pause flags and the text are in place before the
    // form appears.
    if (auto* tip = dynamic_cast<ZAVLoadingTipPop*>(ui->CreateUiForm(PanelName::ZAV_LOADING_TIP_POP))) {
        // The tip tells of the switch; it must not hold the new stream paused once it plays.
        tip->CurrentUIType().PauseVideo = false;
        tip->CurrentUIType().IsCanPauseVideo = false;
        tip->RefreshText(name);
        ui->ShowUIForms(PanelName::ZAV_LOADING_TIP_POP);
    }
}

// Writes the same level to both preferences, though Awake reads back only RATIO.
void ZAVResolutionRatioController::Store(Level level) {
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::RATIO, static_cast<int>(level));
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::Live_RATIO, static_cast<int>(level));
    engine::Settings::Save();
}

// Once the flag is cleared, the next choice opens a tip of its own again instead of renaming one.
void ZAVResolutionRatioController::OnSwitchRatioSuccess(const std::any&) {
    _isSwitching = false;
}

// Undoes a click that didn't work out. The click had already stored and shown the failed level, so
// the kept one is written back to the field, the preferences, the background and the label. The
// message names both levels, or only the failed one when its text has no translation.
void ZAVResolutionRatioController::OnSwitchFailed(Level failed, Level kept) {
    _isSwitching = false;
    if (auto* ui = UIManager::GetInstance())
        ui->CloseUIForms(PanelName::ZAV_LOADING_TIP_POP);
    _currentRatioType = kept;
    Store(kept);
    HideAllBg();
    SwitchBtnBgWithType(kept, true);
    ChangeTextWithType(kept);
    std::string text = LauguageMgr::GetInstance()
                           .ShowText("ratio_switch_failed", {LevelName(failed), LevelName(kept)})
                           .value_or(LevelName(failed));
    ZAVCommonTipView::OpenTipViewWithText(text, nullptr, false);
}

} // namespace vr

/*
 * Keeps the play queue and decides which address of a work the player opens. Moving through the
 * queue only changes the current item; the caller then opens it through OpenMediaWithItem, which
 * writes the chosen address into the shared item and calls the player. A resolution switch spans
 * several calls: SwitchResolutionRatio saves the position and reopens the work, then OnFirstFrame
 * seeks back and ends the switch, or RecoverResolutionSwitch returns to the earlier level. The 360
 * filter affects both the automatic opening of added items and the steps to the next or previous
 * one.
 */
#include "player/core/MediaItemListManager.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/core/MediaController.h"
#include "player/core/VideoType.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/settings/PrefstoreManager.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <optional>

namespace vr {

ENGINE_COMPONENT(MediaItemListManager)

namespace {

engine::Ref<MediaItemListManager> g_instance;

// Also serves as the validity test behind IsLevel: a level without a case here gives null and is
// played as AUTO.
const char* RatioLogLine(ResolutionRatioEnum level) {
    switch (level) {
    case ResolutionRatioEnum::AUTO:
        return "Switch-Ratio-Auto";
    case ResolutionRatioEnum::STANDARD:
        return "Switch-Ratio-STANDARD";
    case ResolutionRatioEnum::HEIGH:
        return "Switch-Ratio-HEIGH";
    case ResolutionRatioEnum::SUPER:
        return "Switch-Ratio-SUPER";
    case ResolutionRatioEnum::SUPER_HEIGHT:
        return "Switch-Ratio-SUPER_HEIGHT";
    case ResolutionRatioEnum::SUPER_SUPER_HEIGHT:
        return "Switch-Ratio-SUPER_SUPER_HEIGHT";
    }
    return nullptr;
}

bool IsLevel(ResolutionRatioEnum level) {
    return RatioLogLine(level) != nullptr;
}

PlayingListType CurrentListType() {
    return MainVideoPlayListController::GetInstance().currentPlayType;
}

// The recommended feed wraps silently: it grows by pages before its end is reached.
void ShowEndOfListToast(const std::optional<std::string>& text) {
    if (CurrentListType() != PlayingListType::recomend && text)
        ZAVToastPanel::Show(*text);
}

} // namespace

MediaItemListManager* MediaItemListManager::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MediaItemListManager>(true);
    return g_instance.get();
}

void MediaItemListManager::Awake() {
    // The stored number is cast unchecked; OpenMediaWithItem falls back to AUTO when it is no
    // known level.
    _currentResolutionRatio = static_cast<ResolutionRatioEnum>(
        PrefstoreManager::Instance().GetIntWithType(PrefstoreType::RATIO, 1));
}

void MediaItemListManager::Start() {
    if (MediaController* player = MediaController::Instance())
        player->MediaFirstFrameHandler.Add(this, [this] { OnFirstFrame(); });
}

void MediaItemListManager::OnDestroy() {
    // The check keeps the cached instance when a different manager is destroyed. Once it is reset,
    // the next Instance call searches the scene again.
    if (g_instance == this)
        g_instance.reset();
}

// The emptiness test must come before the append. With the filter on, the flag lets just one item
// open: for 360, 360, flat, flat the third opens and the fourth is only queued.
void MediaItemListManager::AddMediaItem(const Item& item) {
    if (item && _items.empty() && !isFilter360TypeVieo()) {
        OpenMediaWithItem(item);
    } else if (item && isFilter360TypeVieo() && !ItemVideoIs360Type(*item) && !isFirstOpenFilterMedia) {
        OpenMediaWithItem(item);
        isFirstOpenFilterMedia = true;
    }
    if (item)
        _items.push_back(item);
}

// Unlike AddMediaItem this never opens anything, even on an empty queue; null items are dropped.
void MediaItemListManager::AddMediaItems(const std::vector<Item>& items) {
    for (const auto& item : items)
        if (item)
            _items.push_back(item);
}

void MediaItemListManager::OpenMediaWithItem(const Item& item, bool) {
    if (!item)
        return;
    if (!MainVideoPlayListController::GetInstance().IsEditTypeOrAlbumType()) {
        // A work without the chosen level plays at the automatic address; the user's choice stays for
        // the works that have it.
        ResolutionRatioEnum level = _currentResolutionRatio;
        // CheckMediaItem answers true for a missing address but false for an unknown level, so
        // IsLevel is tested separately. After this the level is valid and its log line is not
        // null.
        if (!IsLevel(level) || CheckMediaItem(*item, level))
            level = ResolutionRatioEnum::AUTO;
        engine::Log::Info(RatioLogLine(level));
        item->mediaPath.path = item->PlayUrls.Address(level);
    }
    _currentItem = item;
    if (MediaController* player = MediaController::Instance())
        player->OpenMedia(item->mediaPath, false, item->isLive);
}

// The index must be within the queue; callers check or clamp it first.
void MediaItemListManager::MakeCurrent(int index) {
    _playlistIndex = index;
    _currentItem = _items[static_cast<size_t>(index)];
}

// Steps with wrap-around: with three items, next from index 2 gives 0 and previous from 0 gives 2.
// The index can lie past the end after items were removed; next then wraps to 0, and previous
// takes the last item, as from 5 with three items min(5, 3) - 1 gives 2.
MediaItemListManager::Item MediaItemListManager::Move(Step step) {
    if (_items.empty())
        return nullptr;
    const int count = static_cast<int>(_items.size());
    const int start = _playlistIndex;
    // One full pass at most: a list of nothing but 360 items ends where it began.
    for (int tried = 0; tried < count; ++tried) {
        int i;
        if (step == Step::Next) {
            i = _playlistIndex + 1;
            if (i >= count) {
                ShowEndOfListToast(LauguageMgr::GetInstance().ShowText("video_limit_7"));
                i = 0;
            }
        } else {
            int from = _playlistIndex;
            if (from <= 0) {
                ShowEndOfListToast(LauguageMgr::GetInstance().ShowText("video_limit_6"));
                from = count;
            }
            i = std::min(from, count) - 1;
        }
        MakeCurrent(i);
        if (!isFilter360TypeVieo() || !ItemVideoIs360Type(*_currentItem))
            return _currentItem;
    }
    // Clamped because the starting index may itself have been past the end of a shortened queue.
    MakeCurrent(std::clamp(start, 0, count - 1));
    return nullptr;
}

MediaItemListManager::Item MediaItemListManager::NextItem() {
    return Move(Step::Next);
}

MediaItemListManager::Item MediaItemListManager::PrevItem() {
    return Move(Step::Prev);
}

// An index out of range leaves the current item alone. The 360 filter is not applied, so a 360
// item can be picked directly.
MediaItemListManager::Item MediaItemListManager::JumpItem(int index) {
    if (index < 0 || index >= static_cast<int>(_items.size()))
        return nullptr;
    MakeCurrent(index);
    return _currentItem;
}

void MediaItemListManager::RemoveAllMediaItems() {
    if (MediaController* player = MediaController::Instance(); player && player->mediaPlayer)
        player->mediaPlayer->Close();
    _items.clear();
}

// Items are matched by pointer, so an equal copy is not found. With index 3, removing position 1
// makes it 2; the comparison has to precede the erase, which invalidates the iterator.
void MediaItemListManager::RemoveMediaItem(const Item& item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end())
        return;
    // the index keeps pointing at the item that plays
    if (it - _items.begin() < _playlistIndex)
        --_playlistIndex;
    _items.erase(it);
}

void MediaItemListManager::RemoveMediaItemWithIndex(int index) {
    if (index >= 0 && index < static_cast<int>(_items.size()))
        _items.erase(_items.begin() + index);
}

bool MediaItemListManager::CheckMediaItem(const MediaItem& item, ResolutionRatioEnum level) {
    return IsLevel(level) && item.PlayUrls.Address(level).empty();
}

void MediaItemListManager::SwitchResolutionRatio(ResolutionRatioEnum level) {
    MediaController* player = MediaController::Instance();
    if (!_currentItem || !player || MainVideoPlayListController::GetInstance().IsEditTypeOrAlbumType()) {
        ZAVCommonTipView::OpenTipViewWithText("Switch Ratio Error", nullptr, false);
        return;
    }
    // A second choice before the first one's first frame keeps the position and the level of the
    // stream that played: the reopened one has no position yet.
    if (!_isSwitchResolutionRatio) {
        _switchBeforeSeekTime = player->GetCurrentTime();
        _switchFromResolutionRatio = _currentResolutionRatio;
        _switchItem = _currentItem;
    }
    // Raised before the reopening, since OnFirstFrame ignores a first frame that arrives while it
    // is down.
    _isSwitchResolutionRatio = true;
    _currentResolutionRatio = level;
    OpenMediaWithItem(_currentItem);
}

// Say STANDARD was playing and SUPER fails: the level goes back to STANDARD and the work reopens.
// The switch flag stays up, so OnFirstFrame still restores the saved position. If STANDARD fails
// too, both levels are equal and the result is false, which prevents an endless retry.
bool MediaItemListManager::RecoverResolutionSwitch() {
    if (!_isSwitchResolutionRatio || !_currentItem || _currentItem != _switchItem.lock() ||
        _switchFromResolutionRatio == _currentResolutionRatio)
        return false;
    ResolutionRatioEnum failed = _currentResolutionRatio;
    _currentResolutionRatio = _switchFromResolutionRatio;
    OpenMediaWithItem(_currentItem);
    ResolutionSwitchFailed.Invoke(failed, _currentResolutionRatio);
    return true;
}

void MediaItemListManager::OnFirstFrame() {
    if (!_isSwitchResolutionRatio)
        return;
    // The position belongs to the work that was switched; another work that opened meanwhile starts
    // at its beginning, at the new level.
    MediaController* player = MediaController::Instance();
    if (player && _currentItem == _switchItem.lock())
        player->SeekRelative(_switchBeforeSeekTime, true);
    // Cleared before the event goes out, so a listener that switches again starts a new switch
    // with a fresh position.
    _isSwitchResolutionRatio = false;
    _switchItem.reset();
    _switchBeforeSeekTime = 0;
    EventDispatcher::Instance().dispatchEvent(EventName::SWITCH_RATIO_SUCCESS,
                                              static_cast<int>(_currentResolutionRatio));
}

// Applies to the recommended feed alone. An unset switch counts as 1, which leaves the filter off;
// 0 or less turns it on.
bool MediaItemListManager::isFilter360TypeVieo() const {
    return CurrentListType() == PlayingListType::recomend &&
           engine::Settings::GetInt("NotLook360Switch", 1) <= 0;
}

bool MediaItemListManager::ItemVideoIs360Type(const MediaItem& item) {
    return Is360VideoType(item.ItemVideoType);
}

// A count of 10 still returns false; from 11 on a guest gets the login panel and true.
bool MediaItemListManager::IsLimitPlay() {
    if (ZAVUserSessionManager::IsLogin() || PlayVideoNum <= 10)
        return false;
    UIManager::GetInstance()->ShowUIForms(PanelName::VESK_LOGIN_PANEL);
    return true;
}

} // namespace vr

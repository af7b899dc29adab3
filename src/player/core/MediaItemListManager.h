// The player's play queue: the media items of the list that plays, which of them is current, the
// resolution level the user chose and a resolution switch under way. It picks the address of the chosen
// level before it hands an item to the player.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "net/records/ResolutionPlayUrls.h"
#include "player/core/MediaItem.h"

#include <memory>
#include <vector>

namespace vr {

class MediaItemListManager final : public engine::Component {
public:
    using ResolutionRatioEnum = vr::ResolutionRatioEnum;
    using Item = std::shared_ptr<MediaItem>;

    // The queue of the current scene, found on first use and kept; null while there is none.
    static MediaItemListManager* Instance();

    const std::vector<Item>& Items() const { return _items; }
    int PlaylistIndex() const { return _playlistIndex; }
    const Item& CurrentItem() const { return _currentItem; }
    ResolutionRatioEnum CurrentResolutionRatio() const { return _currentResolutionRatio; }

    // Appends the item; the first item of an empty queue (or, with the 360 filter on, the first item
    // that is not a 360 one) is opened as it arrives.
    void AddMediaItem(const Item& item);
    void AddMediaItems(const std::vector<Item>& items);
    // Makes the item current at the chosen level's address (the automatic one where the work has none)
    // and opens it.
    void OpenMediaWithItem(const Item& item, bool report = false);
    // The next or previous item, made current; none on an empty queue or when the 360 filter finds
    // nothing else to play.
    Item NextItem();
    Item PrevItem();
    Item JumpItem(int index);
    void RemoveAllMediaItems();
    void RemoveMediaItem(const Item& item);
    void RemoveMediaItemWithIndex(int index);
    // True when the item has no address for that level; false for a level outside 1..6.
    static bool CheckMediaItem(const MediaItem& item, ResolutionRatioEnum level);
    void SwitchResolutionRatio(ResolutionRatioEnum level);
    // The player could not open the level being switched to: the work opens again at the level it had,
    // at the same position, and listeners hear (the level that failed, the level kept). False when no
    // switch waits or the level it had is the one that failed.
    bool RecoverResolutionSwitch();
    engine::Event<ResolutionRatioEnum, ResolutionRatioEnum> ResolutionSwitchFailed;
    bool isFilter360TypeVieo() const;
    static bool ItemVideoIs360Type(const MediaItem& item);
    // A guest who has seen more than 10 videos is asked to log in at every open; playback goes on.
    bool IsLimitPlay();

    bool isJumpVideo{false};
    bool isStalled{false};
    bool isFirstOpenFilterMedia{false};
    int PlayVideoNum{0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Step { Next, Prev };
    Item Move(Step step);
    void MakeCurrent(int index);
    void OnFirstFrame();

    std::vector<Item> _items;
    int _playlistIndex{0};
    Item _currentItem;
    bool _isSwitchResolutionRatio{false};
    double _switchBeforeSeekTime{0};
    ResolutionRatioEnum _switchFromResolutionRatio{ResolutionRatioEnum::AUTO};
    std::weak_ptr<MediaItem> _switchItem;
    ResolutionRatioEnum _currentResolutionRatio{ResolutionRatioEnum::AUTO};
};

} // namespace vr

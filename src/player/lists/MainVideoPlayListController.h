// The play-list model behind the main player: the lists of each type, which type plays and at which
// index, and who is told when another entry plays. The queue follows the list that plays, so a queue
// index is an index of that list.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class PlayingListType { recomend = 0, ualbum = 1, userwork = 2, editor = 3, search = 4 };

// Video types chosen for local album files, by the address the player opens, not yet saved.
struct LocalAlbum {
    std::map<std::string, std::int32_t> albumItems;
};

class MainVideoPlayListController final : public engine::Component {
public:
    using Entry = std::shared_ptr<VidroVideoItemInfo>;
    static constexpr const char* kObjectName = "MainVideoPlayListController";

    // The one model, made on an object of its own on first use.
    static MainVideoPlayListController& GetInstance();

    int AddOnPlayIndexChangeAction(engine::Delegate<void(int)> action);
    void RemoveOnPlayIndexChangeAction(int id) { OnPlayIndexChangeAction.Remove(id); }
    int AddOnPlayVideoChangeAction(engine::Delegate<void(const Entry&)> action);
    void RemoveOnPlayVideoChangeAction(int id) { OnPlayVideoChange.Remove(id); }

    // The entry at the current index of the list that plays; none past its end.
    Entry GetCurrentPlayVidroItemInfo() const;
    Entry GetVidroVideoItemInfoWithIndex(int index) const;
    int GetItemsCountWithType(PlayingListType type) const;
    int GetCurrentPlayIndex() const { return currentPlayIndex; }

    // A feed page: one entry per record at the end of the recommended list, queued while that list plays.
    void AddRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works);
    bool IsEditTypeOrAlbumType() const;
    // The watched report of the entry that plays, unless the album or the editor list plays.
    void RportWork();
    void ReportLookMovie();
    // Remembers the type chosen for a local album file.
    void AddLocalAlbum(const std::string& address, std::int32_t code);
    void OnPlayIndexChange(int index);

    engine::Event<int> OnPlayIndexChangeAction;
    engine::Event<const Entry&> OnPlayVideoChange;
    std::vector<Entry> recommendVidroPlayList;
    std::vector<Entry> UAlbumVidroPlayList;
    std::vector<Entry> UserWorkVidroPlayList;
    Entry editingVideo;
    std::shared_ptr<std::vector<Entry>> SearchUserWorkVidroPlayList{std::make_shared<std::vector<Entry>>()};
    PlayingListType currentPlayType{PlayingListType::recomend};
    PlayingListType lastPlayType{PlayingListType::recomend};
    int currentPlayIndex{0};
    LocalAlbum LocalAlbumList;

    void Start() override;
    void OnDestroy() override;

private:
    const std::vector<Entry>* ListOf(PlayingListType type) const;
};

} // namespace vr

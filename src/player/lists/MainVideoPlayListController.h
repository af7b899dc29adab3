// The play-list model behind the main player: the lists of each type, which type plays and at which
// index, and who is told when another entry plays. The queue follows the list that plays, so a queue
// index is an index of that list. It also moves the player from one list to another and back along a
// back stack, sends the watched report and takes deleted works out of the lists.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

namespace vr {

enum class PlayingListType { recomend = 0, ualbum = 1, userwork = 2, editor = 3, search = 4 };

// Video types chosen for local album files, by the address the player opens, not yet saved.
struct LocalAlbum {
    std::map<std::string, std::int32_t> albumItems;
};

// Where the user came from: a list type and the index that played in it.
struct PlayVideoListItem {
    PlayingListType playingListType{PlayingListType::recomend};
    std::int32_t lastPlayIndex{0};
};

class MainVideoPlayListController final : public engine::Component {
public:
    using Entry = std::shared_ptr<VidroVideoItemInfo>;
    static constexpr const char* kObjectName = "MainVideoPlayListController";
    // The wait between a switch call and the refilled queue.
    static constexpr float kSwitchDelay = 0.5f;
    // Decoding interfaces of the Android player: the system media player, the ExoPlayer interface.
    static constexpr int kSystemPlayer = 1;
    static constexpr int kExoPlayer = 2;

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
    PlayingListType CurrentPlayType() const { return currentPlayType; }
    PlayingListType LastPlayType() const { return lastPlayType; }
    bool HideMainMenuInteractive() const { return hideMainMenuInteractive; }

    // The recommended feed: entries appended at the end, queued while that list plays.
    void AddRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works);
    void AddRecommendVidroVideo(const Entry& entry);
    Entry AddRecommendVidroVideo(const RecommendWorkInfo& work);
    void UpdateRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works);
    Entry GetRecommendVideoInfoAt(int index) const;
    int GetRecommendListCount() const { return static_cast<int>(recommendVidroPlayList.size()); }
    void ClearRecommendVidroVideo() { recommendVidroPlayList.clear(); }
    void RemoveRecommendVidroVideo(const Entry& entry);
    void RemoveRecommendVidroVideoAt(int index);
    // Puts the entry in place of every feed entry of the same work.
    void UpdateRecommendData(const Entry& entry);
    // Copies the like state of the records onto the feed entries of the same works.
    void UpdateRecommendListValue(const std::vector<RecommendWorkInfo>& works);
    // The sample video packed with the app, as one more feed entry.
    void AddDefaultVideo();

    Entry GetUAlbumVidroVideo(int index) const;
    // None when the album list is empty.
    const std::vector<Entry>* GetAllAlbumVidroVideos() const;
    void RemoveUAlbumVidroVideo(const Entry& entry);
    void RemoveAllUAlbums() { UAlbumVidroPlayList.clear(); }
    // Appends an entry for the album file to the local-album list and returns it.
    Entry AddUAlbumVidroVideo(const UAlbumInfo& album) {
        return UAlbumVidroPlayList.emplace_back(std::make_shared<VidroVideoItemInfo>(album));
    }

    const std::vector<Entry>& AddUserWorkVidroVideo(const std::vector<UserWork>& works);
    void AddUserWorkVidroVideoItem(const Entry& entry);
    void RemoveUserWorkVidroVideo(const Entry& entry);
    void ClearUserWork() { UserWorkVidroPlayList.clear(); }
    const std::vector<Entry>& AddSearchUserWorkVidroVideo(const std::vector<Entry>& entries);
    void RemoveSearchUserWorkVidroVideo() { SearchUserWorkVidroPlayList.reset(); }
    void SetEditVideo(const Entry& entry) { editingVideo = entry; }

    // Switching. The forward switch always pushes where the user came from; needPushToStack is kept for
    // the callers' sake only.
    void SwitchPlayList(PlayingListType type, int index, std::function<void()> SwitchSuccess,
                        bool needPushToStack, bool hide);
    void SwitchPlayToBackList(PlayingListType type, int index, bool hide);
    // Back to the list on top of the back stack; nothing on an empty stack.
    void ChangeToLastListType();
    void RemovePopItem();
    void SwitchMediaType(PlayingListType type);
    // Counts the switches that refilled the queue, so an answer asked for before one can tell.
    unsigned SwitchGeneration() const { return m_switchGeneration; }

    bool IsEditTypeOrAlbumType() const;
    // The watched report of the entry that plays, unless the album or the editor list plays.
    void RportWork();
    void ReportLookMovie();
    void DeleteCurrentRecommendWork();
    void DeleteCurrentWork();
    // The same for the entry an answer was asked for, which may no longer be the one playing.
    void DeleteWork(const Entry& entry);
    // Remembers the type chosen for a local album file; the choice is saved at once.
    void AddLocalAlbum(const std::string& address, std::int32_t code);
    void ClearLocalAlbums() { LocalAlbumList.albumItems.clear(); }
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
    bool hideMainMenuInteractive{false};
    int currentPlayIndex{0};
    int lastTypeLastPlayIndex{0};
    LocalAlbum LocalAlbumList;
    std::stack<PlayVideoListItem> playStack;

    void Start() override;
    void OnDestroy() override;

private:
    const std::vector<Entry>* ListOf(PlayingListType type) const;
    engine::Coroutine Switch(PlayingListType type, int index, std::function<void()> done, bool push);
    // Takes the entry out of the lists that hold it and plays what moved into its place.
    void TakeOut(const Entry& entry);

    engine::CoroutineHandle m_forward;
    engine::CoroutineHandle m_back;
    unsigned m_switchGeneration{0};
};

} // namespace vr

/*
 * Holds the lists a player can run through (recommended, album, user works, search results) plus a
 * single video being edited, and keeps the player's queue in step with the one that plays. A
 * switch waits briefly in a coroutine, empties the queue, fills it from the new list and jumps to
 * an index; forward switches push the list they leave so that ChangeToLastListType can return to
 * it. The player reports index changes back to OnPlayIndexChange, which updates currentPlayIndex
 * and tells the listeners. currentPlayType and currentPlayIndex together name the playing entry,
 * so they have to change in the right order.
 */
#include "player/lists/MainVideoPlayListController.h"

#include "create/ZAVAlbumLocalSave.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonModel.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/VESKGlobalSetting.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(MainVideoPlayListController)

namespace {

engine::Ref<MainVideoPlayListController> g_instance;

using Entry = MainVideoPlayListController::Entry;

void Queue(const Entry& entry) {
    // Without a player the entry is only listed; the next switch to its list queues it.
    if (MediaController* player = MediaController::Instance())
        player->AddMediaItem(entry->mediaItem);
}

Entry At(const std::vector<Entry>& list, int index) {
    // The bounds check every index lookup relies on: a negative or too large index gives null.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

bool Erase(std::vector<Entry>& list, const Entry& entry) {
    // Compares pointers, not work ids: another object for the same work is not found. Removes the
    // first match only.
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

void ShowTip(const std::string& text) {
    ZAVCommonTipView::OpenTipViewWithText(text, nullptr, false);
}

} // namespace

MainVideoPlayListController& MainVideoPlayListController::GetInstance() {
    // Looks for a component in the scene first and makes one only if there is none. The result is
    // kept, and after its destruction the next call starts over, so the returned reference has an
    // object behind it.
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MainVideoPlayListController>(true);
    if (!g_instance)
        g_instance = engine::SceneObject::Create(kObjectName)->AddComponent<MainVideoPlayListController>();
    return *g_instance;
}

void MainVideoPlayListController::Start() {
    MediaController* player = MediaController::Instance();
    // Registration happens only here, so without a player at this moment no index changes reach
    // this controller.
    if (!player) {
        engine::Log::Info("MediaController.Instance == null");
        return;
    }
    player->mediaCurrentIndexHandler.Add(this, [this](int index) { OnPlayIndexChange(index); });
}

void MainVideoPlayListController::OnDestroy() {
    // Another instance that has taken the slot stays in it.
    if (g_instance == this)
        g_instance.reset();
}

int MainVideoPlayListController::AddOnPlayIndexChangeAction(engine::Delegate<void(int)> action) {
    return OnPlayIndexChangeAction.Add(std::move(action));
}

int MainVideoPlayListController::AddOnPlayVideoChangeAction(engine::Delegate<void(const Entry&)> action) {
    return OnPlayVideoChange.Add(std::move(action));
}

const std::vector<MainVideoPlayListController::Entry>*
MainVideoPlayListController::ListOf(PlayingListType type) const {
    switch (type) {
    case PlayingListType::recomend:
        return &recommendVidroPlayList;
    case PlayingListType::ualbum:
        return &UAlbumVidroPlayList;
    case PlayingListType::userwork:
        return &UserWorkVidroPlayList;
    case PlayingListType::search:
        // Null until the first search results are added.
        return SearchUserWorkVidroPlayList.get();
    case PlayingListType::editor:
        // The editor has one video and no list, so callers have to expect null.
        break;
    }
    return nullptr;
}

Entry MainVideoPlayListController::GetCurrentPlayVidroItemInfo() const {
    // The edited video is kept outside the lists, so the index says nothing about it.
    if (currentPlayType == PlayingListType::editor)
        return editingVideo;
    return GetVidroVideoItemInfoWithIndex(currentPlayIndex);
}

Entry MainVideoPlayListController::GetVidroVideoItemInfoWithIndex(int index) const {
    const auto* list = ListOf(currentPlayType);
    return list ? At(*list, index) : nullptr;
}

int MainVideoPlayListController::GetItemsCountWithType(PlayingListType type) const {
    const auto* list = ListOf(type);
    return list ? static_cast<int>(list->size()) : 0;
}

// The recommended feed

void MainVideoPlayListController::AddRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works) {
    for (const auto& work : works)
        AddRecommendVidroVideo(work);
}

void MainVideoPlayListController::AddRecommendVidroVideo(const Entry& entry) {
    if (!entry)
        return;
    recommendVidroPlayList.push_back(entry);
    // Queued only while the feed is what plays, since the queue holds the playing list alone. An
    // entry added during another list reaches the player when Switch loads the feed.
    if (currentPlayType == PlayingListType::recomend)
        Queue(entry);
}

Entry MainVideoPlayListController::AddRecommendVidroVideo(const RecommendWorkInfo& work) {
    auto entry = std::make_shared<VidroVideoItemInfo>(work, engine::video::PathKind::AbsolutePathOrUrl);
    AddRecommendVidroVideo(entry);
    return entry;
}

void MainVideoPlayListController::UpdateRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works) {
    // Clears the list only; the player's queue is not touched by this step.
    recommendVidroPlayList.clear();
    AddRecommendVidroVideo(works);
}

Entry MainVideoPlayListController::GetRecommendVideoInfoAt(int index) const {
    return At(recommendVidroPlayList, index);
}

void MainVideoPlayListController::RemoveRecommendVidroVideo(const Entry& entry) {
    // An entry that was not listed does not reach the player's queue either.
    if (!Erase(recommendVidroPlayList, entry))
        return;
    if (MediaController* player = MediaController::Instance())
        player->RemoveMediaItem(entry->mediaItem);
}

void MainVideoPlayListController::RemoveRecommendVidroVideoAt(int index) {
    // Unlike RemoveRecommendVidroVideo, this leaves the player's queue as it is. An index outside
    // the list is ignored.
    if (index >= 0 && index < GetRecommendListCount())
        recommendVidroPlayList.erase(recommendVidroPlayList.begin() + index);
}

void MainVideoPlayListController::UpdateRecommendData(const Entry& entry) {
    if (!entry)
        return;
    // Swaps the object itself for every entry with this work id. The old object can no longer be
    // removed through Erase, which looks for the pointer.
    for (auto& e : recommendVidroPlayList)
        if (e->workId == entry->workId)
            e = entry;
}

void MainVideoPlayListController::UpdateRecommendListValue(const std::vector<RecommendWorkInfo>& works) {
    for (const auto& w : works)
        for (auto& e : recommendVidroPlayList)
            if (e->workId == w.workId) {
                // Written into the existing object, so its media item and all pointers to it stay
                // good; nothing but the like state and count is taken over.
                e->isLike = w.isLike;
                e->likeNum = w.likeNum;
            }
}

void MainVideoPlayListController::AddDefaultVideo() {
    RecommendWorkInfo work;
    work.playUrl = "VidroVideoSamples/defaultVideoOne.mp4";
    // 120 is NONE_360 in the type table: a full sphere without stereo.
    work.quality = 120;
    AddRecommendVidroVideo(
        std::make_shared<VidroVideoItemInfo>(work, engine::video::PathKind::RelativeToStreamingAssets));
}

// The other lists

Entry MainVideoPlayListController::GetUAlbumVidroVideo(int index) const {
    return At(UAlbumVidroPlayList, index);
}

const std::vector<Entry>* MainVideoPlayListController::GetAllAlbumVidroVideos() const {
    // Null stands for an empty album, so callers must test the pointer before reading it.
    return UAlbumVidroPlayList.empty() ? nullptr : &UAlbumVidroPlayList;
}

void MainVideoPlayListController::RemoveUAlbumVidroVideo(const Entry& entry) {
    Erase(UAlbumVidroPlayList, entry);
}

const std::vector<Entry>&
MainVideoPlayListController::AddUserWorkVidroVideo(const std::vector<UserWork>& works) {
    // Adds to what is already there and returns the whole list, not just the new works.
    for (const auto& w : works)
        AddUserWorkVidroVideoItem(
            std::make_shared<VidroVideoItemInfo>(w, engine::video::PathKind::AbsolutePathOrUrl));
    return UserWorkVidroPlayList;
}

void MainVideoPlayListController::AddUserWorkVidroVideoItem(const Entry& entry) {
    // An entry without a media item could not be queued, so it is not listed.
    if (entry && entry->mediaItem)
        UserWorkVidroPlayList.push_back(entry);
}

void MainVideoPlayListController::RemoveUserWorkVidroVideo(const Entry& entry) {
    if (!Erase(UserWorkVidroPlayList, entry))
        return;
    if (MediaController* player = MediaController::Instance())
        player->RemoveMediaItem(entry->mediaItem);
}

const std::vector<Entry>&
MainVideoPlayListController::AddSearchUserWorkVidroVideo(const std::vector<Entry>& entries) {
    // Made on first use; until then ListOf gives null for the search type.
    if (!SearchUserWorkVidroPlayList)
        SearchUserWorkVidroPlayList = std::make_shared<std::vector<Entry>>();
    // Each result is copied into a new entry with its own identity, so removing the caller's
    // object from this list by pointer would find nothing.
    for (const auto& e : entries)
        if (e)
            SearchUserWorkVidroPlayList->push_back(
                std::make_shared<VidroVideoItemInfo>(*e, engine::video::PathKind::AbsolutePathOrUrl));
    return *SearchUserWorkVidroPlayList;
}

// Switching

void MainVideoPlayListController::SwitchPlayList(PlayingListType type, int index,
                                                 std::function<void()> SwitchSuccess, bool, bool hide) {
    hideMainMenuInteractive = hide;
    // The decoder is chosen at once, while the lists and the queue change only after the delay in
    // Switch.
    SwitchMediaType(type);
    // A forward switch still waiting is dropped, so two quick requests end in one switch, the
    // later one.
    StopCoroutine(m_forward);
    m_forward = StartCoroutine(Switch(type, index, std::move(SwitchSuccess), true));
}

void MainVideoPlayListController::SwitchPlayToBackList(PlayingListType type, int index, bool hide) {
    hideMainMenuInteractive = hide;
    SwitchMediaType(type);
    StopCoroutine(m_back);
    // Passes false for push: a step back must not put the list it leaves on the stack, or going
    // back would never reach the bottom.
    m_back = StartCoroutine(Switch(type, index, nullptr, false));
}

void MainVideoPlayListController::ChangeToLastListType() {
    if (playStack.empty()) {
        engine::Log::Warning("MainVideoPlayListController: no list to go back to");
        return;
    }
    // Copied before the pop, which destroys the top. After leaving the feed at index 3 for the
    // album, the top is {recomend, 3}, and the step back loads the feed and jumps to 3.
    PlayVideoListItem top = playStack.top();
    playStack.pop();
    SwitchPlayToBackList(top.playingListType, top.lastPlayIndex, false);
}

void MainVideoPlayListController::RemovePopItem() {
    if (playStack.empty()) {
        engine::Log::Warning("MainVideoPlayListController: the back stack is empty already");
        return;
    }
    // Forgets one step back without switching anything.
    playStack.pop();
}

engine::Coroutine MainVideoPlayListController::Switch(PlayingListType type, int index,
                                                      std::function<void()> done, bool push) {
    co_await engine::Seconds(kSwitchDelay);
    MediaController* player = MediaController::Instance();
    // The queue must hold only the new list, otherwise the index for the jump would count the old
    // items too.
    if (player)
        player->RemoveAllMediaItems();
    // Both are noted before currentPlayType is overwritten; the push below stores them as the
    // place to return to.
    lastTypeLastPlayIndex = currentPlayIndex;
    lastPlayType = currentPlayType;
    // Set before the queue is filled, because an item may open as it is added, and
    // OnPlayIndexChange then finds its entry through this type.
    currentPlayType = type;
    ++m_switchGeneration;
    if (type == PlayingListType::editor) {
        if (editingVideo && player)
            player->AddMediaItem(editingVideo->mediaItem);
    } else if (const auto* list = ListOf(type)) {
        // A copy: handing an item to the queue may open it, and what the open tells may change the list.
        auto entries = *list;
        for (const auto& e : entries)
            if (player)
                player->AddMediaItem(e->mediaItem);
    }
    if (push)
        playStack.push({lastPlayType, lastTypeLastPlayIndex});
    // VESKWorkReportManager reports only while this is Common, so it is set before the jump starts
    // a video of the new list.
    VESKGlobalSetting::currentFeedListType =
        type == PlayingListType::ualbum   ? VESKGlobalSetting::FeedListType::Album
        : type == PlayingListType::editor ? VESKGlobalSetting::FeedListType::Editor
                                          : VESKGlobalSetting::FeedListType::Common;
    // Comes after the filling, as the index counts in the new queue.
    if (player)
        player->JumpVideoWithItemIndex(index);
    // Called last, when type, queue and position are in place, and also when there is no player.
    if (done)
        done();
}

void MainVideoPlayListController::SwitchMediaType(PlayingListType type) {
    // On any other platform the decoding interface is left alone.
    if (engine::Application::platform() != engine::PlatformProfile::AndroidPhone)
        return;
    MediaController* player = MediaController::Instance();
    auto* video = player ? player->mediaPlayer.get() : nullptr;
    if (!video)
        return;
    // Album and editor videos use the system player, the remaining lists ExoPlayer.
    int wanted =
        type == PlayingListType::ualbum || type == PlayingListType::editor ? kSystemPlayer : kExoPlayer;
    // Switching between two lists with the same interface keeps the media open.
    if (video->platformDecodingInterface == wanted)
        return;
    // A new interface takes effect only with a new platform player, so the open media goes first.
    video->Close();
    video->platformDecodingInterface = wanted;
}

// Reports and deletion

bool MainVideoPlayListController::IsEditTypeOrAlbumType() const {
    return currentPlayType == PlayingListType::ualbum || currentPlayType == PlayingListType::editor;
}

void MainVideoPlayListController::RportWork() {
    if (!IsEditTypeOrAlbumType())
        ReportLookMovie();
}

void MainVideoPlayListController::ReportLookMovie() {
    Entry entry = GetCurrentPlayVidroItemInfo();
    // Checks the list type itself as well, so a direct call is held to the same rule as RportWork.
    if (!entry || IsEditTypeOrAlbumType())
        return;
    Common::ZAVCommonModel::ReportLookMovie(entry->workId, nullptr, nullptr,
                                            entry->feedType == 2 ? "2" : "1");
}

void MainVideoPlayListController::DeleteCurrentRecommendWork() {
    if (IsEditTypeOrAlbumType())
        return;
    // Held by the answer's handler, so the work removed is the one that played at the request,
    // even if another plays when the answer arrives.
    Entry entry = GetCurrentPlayVidroItemInfo();
    if (!entry)
        return;
    WorkAPI::DeleteCurWork(entry->workId,
                           {this,
                            [this, entry](const QHEmptyBody&) {
                                // A missing translation only drops the tip; the panel still closes
                                // and the entry still goes.
                                if (auto text = LauguageMgr::GetInstance().ShowText("dele_success"))
                                    ShowTip(*text);
                                UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_PRODUCT_OPERATE_PANEL);
                                TakeOut(entry);
                            }},
                           {this, [](const std::string&) {
                                // On failure the lists and the queue stay as they were.
                                if (auto text = LauguageMgr::GetInstance().ShowText("dele_failure"))
                                    ShowTip(*text);
                            }});
}

void MainVideoPlayListController::DeleteCurrentWork() {
    DeleteWork(GetCurrentPlayVidroItemInfo());
}

void MainVideoPlayListController::DeleteWork(const Entry& entry) {
    if (IsEditTypeOrAlbumType())
        return;
    // No request is sent here: only the local lists and the player's queue change. The tip appears
    // even when there is no entry to take out.
    ShowTip("操作成功");
    if (entry)
        TakeOut(entry);
}

void MainVideoPlayListController::TakeOut(const Entry& entry) {
    // The answer may come after a switch: the entry then leaves its lists, but what plays is not touched.
    Entry playing = GetCurrentPlayVidroItemInfo();
    // Decided before the removals, after which the same index would name the following entry.
    bool wasPlaying = playing == entry;
    // The entry may be in either list or in both; a list without it is passed over.
    RemoveRecommendVidroVideo(entry);
    RemoveUserWorkVidroVideo(entry);
    if (!wasPlaying) {
        // an entry before the playing one leaves: the index follows the entry that plays
        if (const auto* list = ListOf(currentPlayType))
            if (auto it = std::find(list->begin(), list->end(), playing); it != list->end())
                currentPlayIndex = static_cast<int>(it - list->begin());
        return;
    }
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    // Counted after the removal. With three items and the last at index 2 gone, the count is 2 and
    // min(2, 1) jumps to 1; with the first gone, index 0 stays and plays the entry that moved up.
    int count = static_cast<int>(player->CurrentMediaItems().size());
    if (count == 0) {
        player->RemoveAllMediaItems();
        return;
    }
    // The last entry gone, the one before it plays instead of nothing.
    player->JumpVideoWithItemIndex(std::min(currentPlayIndex, count - 1));
}

void MainVideoPlayListController::AddLocalAlbum(const std::string& address, std::int32_t code) {
    // Saved at once: a choice kept only in memory is lost when the app ends before the next choice.
    LocalAlbumList.albumItems[ZAVAlbumLocalSave::FilePath(address)] = code;
    // The code is stored under the file path, so choosing again for the same file replaces the
    // earlier code, and the whole list is written each time.
    ZAVAlbumLocalSave::SaveAllAlbumLocalSave(LocalAlbumList);
}

void MainVideoPlayListController::OnPlayIndexChange(int index) {
    // Stored before anyone is told, so a listener that asks for the current entry gets the new
    // one.
    currentPlayIndex = index;
    OnPlayIndexChangeAction.Invoke(index);
    // Index listeners hear of every list, while video listeners hear only of these three.
    if (currentPlayType != PlayingListType::recomend && currentPlayType != PlayingListType::userwork &&
        currentPlayType != PlayingListType::search)
        return;
    if (OnPlayVideoChange.Count() == 0)
        return;
    // An index with no entry behind it tells the video listeners nothing, so they never receive
    // null from here.
    if (Entry entry = GetVidroVideoItemInfoWithIndex(index))
        OnPlayVideoChange.Invoke(entry);
}

} // namespace vr

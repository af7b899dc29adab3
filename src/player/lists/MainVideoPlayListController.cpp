#include "player/lists/MainVideoPlayListController.h"

#include "engine/core/Log.h"
#include "net/api/ZAVCommonModel.h"
#include "player/core/MediaController.h"

namespace vr {

ENGINE_COMPONENT(MainVideoPlayListController)

namespace {
engine::Ref<MainVideoPlayListController> g_instance;
}

MainVideoPlayListController& MainVideoPlayListController::GetInstance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MainVideoPlayListController>(true);
    if (!g_instance)
        g_instance = engine::SceneObject::Create(kObjectName)->AddComponent<MainVideoPlayListController>();
    return *g_instance;
}

void MainVideoPlayListController::Start() {
    MediaController* player = MediaController::Instance();
    if (!player) {
        engine::Log::Info("MediaController.Instance == null");
        return;
    }
    player->mediaCurrentIndexHandler.Add(this, [this](int index) { OnPlayIndexChange(index); });
}

void MainVideoPlayListController::OnDestroy() {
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
        return SearchUserWorkVidroPlayList.get();
    case PlayingListType::editor:
        break;
    }
    return nullptr;
}

MainVideoPlayListController::Entry MainVideoPlayListController::GetCurrentPlayVidroItemInfo() const {
    if (currentPlayType == PlayingListType::editor)
        return editingVideo;
    return GetVidroVideoItemInfoWithIndex(currentPlayIndex);
}

MainVideoPlayListController::Entry
MainVideoPlayListController::GetVidroVideoItemInfoWithIndex(int index) const {
    const auto* list = ListOf(currentPlayType);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

int MainVideoPlayListController::GetItemsCountWithType(PlayingListType type) const {
    const auto* list = ListOf(type);
    return list ? static_cast<int>(list->size()) : 0;
}

void MainVideoPlayListController::AddRecommendVidroVideo(const std::vector<RecommendWorkInfo>& works) {
    for (const auto& work : works) {
        auto entry = std::make_shared<VidroVideoItemInfo>(work, engine::video::PathKind::AbsolutePathOrUrl);
        recommendVidroPlayList.push_back(entry);
        if (currentPlayType == PlayingListType::recomend)
            if (MediaController* player = MediaController::Instance())
                player->AddMediaItem(entry->mediaItem);
    }
}

bool MainVideoPlayListController::IsEditTypeOrAlbumType() const {
    return currentPlayType == PlayingListType::ualbum || currentPlayType == PlayingListType::editor;
}

void MainVideoPlayListController::RportWork() {
    if (!IsEditTypeOrAlbumType())
        ReportLookMovie();
}

void MainVideoPlayListController::ReportLookMovie() {
    Entry entry = GetCurrentPlayVidroItemInfo();
    if (!entry || IsEditTypeOrAlbumType())
        return;
    Common::ZAVCommonModel::ReportLookMovie(entry->workId, nullptr, nullptr,
                                            entry->feedType == 2 ? "2" : "1");
}

void MainVideoPlayListController::AddLocalAlbum(const std::string& address, std::int32_t code) {
    LocalAlbumList.albumItems[address] = code;
}

void MainVideoPlayListController::OnPlayIndexChange(int index) {
    currentPlayIndex = index;
    OnPlayIndexChangeAction.Invoke(index);
    if (currentPlayType != PlayingListType::recomend && currentPlayType != PlayingListType::userwork &&
        currentPlayType != PlayingListType::search)
        return;
    if (OnPlayVideoChange.Count() == 0)
        return;
    if (Entry entry = GetVidroVideoItemInfoWithIndex(index))
        OnPlayVideoChange.Invoke(entry);
}

} // namespace vr

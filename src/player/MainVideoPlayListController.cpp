/*
 * Keeps the play lists and finds the entry now playing from the current list type and index. The
 * single instance is looked up in the scene, or created when there is none, and forgotten when
 * destroyed.
 */
#include "player/MainVideoPlayListController.h"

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

// The editor ignores the index. List types without a case here give null, as does an index out of
// range: with three entries, 0 to 2 are valid and -1 and 3 are not.
std::shared_ptr<VidroVideoItemInfo> MainVideoPlayListController::GetCurrentPlayVidroItemInfo() const {
    const std::vector<std::shared_ptr<VidroVideoItemInfo>>* list = nullptr;
    switch (currentPlayType) {
    case PlayingListType::editor:
        return editingVideo;
    case PlayingListType::recomend:
        list = &recommendVidroPlayList;
        break;
    case PlayingListType::ualbum:
        list = &UAlbumVidroPlayList;
        break;
    default:
        return nullptr;
    }
    if (currentPlayIndex < 0 || static_cast<size_t>(currentPlayIndex) >= list->size())
        return nullptr;
    return (*list)[static_cast<size_t>(currentPlayIndex)];
}

// The index is left as it is, so a lookup in the emptied list gives null; entries held elsewhere
// live on.
void MainVideoPlayListController::RemoveAllUAlbums() {
    UAlbumVidroPlayList.clear();
}

std::shared_ptr<VidroVideoItemInfo>
MainVideoPlayListController::AddUAlbumVidroVideo(const UAlbumInfo& album) {
    auto entry = std::make_shared<VidroVideoItemInfo>(album);
    // The list and the caller share one entry, so changes by either are seen by both.
    UAlbumVidroPlayList.push_back(entry);
    return entry;
}

void MainVideoPlayListController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr

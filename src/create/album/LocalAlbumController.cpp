/*
 * Loads the phone album from CenterController and shows it as tiles. Start prepares the grid view
 * and makes the first request; a refresh event makes another after dropping the centre's kept
 * entries. Each accepted answer rebuilds both the player's album list and albumeDatas, and the
 * grid's fill callback then hands entries from albumeDatas to the tiles. Answers are numbered, so
 * only that of the latest request reaches the grid.
 */
#include "create/album/LocalAlbumController.h"

#include "create/CenterController.h"
#include "create/album/LoacalAlbumItem.h"
#include "create/album/ZAVAlbumGridView.h"
#include "engine/core/Log.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(LocalAlbumController)

void LocalAlbumController::Describe(engine::TypeBuilder<LocalAlbumController>& b) {
    using L = LocalAlbumController;
    DescribeForm(b);
    b.Field("IsPublishPanel", &L::IsPublishPanel)
        .Field("GridView", &L::GridView)
        .Field("CloseBtn", &L::CloseBtn)
        .Field("EmptyTip", &L::EmptyTip);
}

void LocalAlbumController::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    CurrentUIType().PauseVideo = false;
}

void LocalAlbumController::Start() {
    if (GridView) {
        GridView->itemTemplate = kItemTemplate;
        // The grid starts with no cells, and the fill callback is set before Load, which can
        // answer at once from the kept entries.
        GridView->SetItemCount(0);
        engine::Ref<LocalAlbumController> self(this);
        GridView->onFillCell = [self](ZAVAlbumGridView&, engine::SceneObject* cell, int index, int, int) {
            // The grid may ask for a cell after the form is gone or with an index outside the
            // current list; such a cell is left as it is.
            if (!self || index < 0 || index >= static_cast<int>(self->albumeDatas.size()))
                return;
            if (auto* tile = cell->GetComponent<LoacalAlbumItem>())
                tile->SetData(self->albumeDatas[static_cast<size_t>(index)], index, self->IsPublishPanel);
        };
    }
    Load(false);
    EventDispatcher::Instance().addEventListener(EventName::IS_REFRESH_ALBUM_DATA, this,
                                                 &LocalAlbumController::OnRefresh);
    EventTriggerListener::BindClick(CloseBtn.get(), this, [this] { CloseUIForm(); });
}

void LocalAlbumController::OnDestroy() {
    // Pairs with the registration in Start, so the dispatcher does not call a destroyed form.
    EventDispatcher::Instance().removeEventListener(EventName::IS_REFRESH_ALBUM_DATA, this,
                                                    &LocalAlbumController::OnRefresh);
}

void LocalAlbumController::OnRefresh(const std::any&) {
    Load(true);
}

void LocalAlbumController::LoadAlbumData() {
    Load(false);
}

void LocalAlbumController::Load(bool readAgain) {
    auto* centre = CenterController::Instance();
    if (!centre) {
        engine::Log::Warning("[Album Grid]: no media centre; the album stays empty");
        return;
    }
    // Photos are read too: the grid shows them on the person page and keeps them in the play list on
    // the publish page. A refresh reads the gallery again: a file removed since the last listing must leave
    // the grid.
    if (readAgain)
        centre->ForgetAlbum();
    // Raised before the call, since kept entries are answered inside it. If request 1 is still
    // open when a refresh makes request 2, the answer to 1 no longer matches m_request and is
    // dropped.
    unsigned request = ++m_request;
    engine::Ref<LocalAlbumController> self(this);
    // No failure handler is given, so a failed read leaves the shown tiles as they were.
    centre->GetLocalAlbumDatas({this,
                                [self, request](const std::vector<UAlbumInfo>& entries) {
                                    if (self && self->m_request == request)
                                        self->OnAlbum(entries);
                                }},
                               {}, true);
}

void LocalAlbumController::OnAlbum(const std::vector<UAlbumInfo>& entries) {
    auto& lists = MainVideoPlayListController::GetInstance();
    // Both lists are emptied before refilling, or a reload would add every file a second time.
    lists.RemoveAllUAlbums();
    albumeDatas.clear();
    for (const auto& entry : entries) {
        bool photo = entry.mediaType == UAlbumInfo::kPhoto;
        // An oversized video goes into neither list: 7680 x 3840 is 29,491,200, above 19,046,400.
        // Photos stay whatever their size.
        if (!photo && static_cast<double>(entry.width) * entry.height > LoacalAlbumItem::kRatioLimit)
            continue;
        // Outside the publish page each entry goes into both lists in the same order, which lets a
        // tile's index select the play list entry. On the publish page photos are missing from the
        // tiles, but a tap there does not use the index.
        auto item = lists.AddUAlbumVidroVideo(entry);
        if (photo && IsPublishPanel)
            continue;
        albumeDatas.push_back(std::move(item));
    }
    if (EmptyTip)
        EmptyTip->SetActive(albumeDatas.empty());
    if (GridView) {
        GridView->SetItemCount(static_cast<int>(albumeDatas.size()));
        // The count alone does not show changed contents: five files replaced by five others leave
        // it at 5, so the visible cells are filled again.
        GridView->RefreshShownCells();
    }
}

} // namespace vr

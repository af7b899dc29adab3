/*
 * Runs the music form: a tab of songs loaded page by page, a tab of collected songs, and the
 * switch that mutes the video's own sound. OnEnable asks for both lists afresh; the answers go
 * into m_SongList and m_CollectedSongList, the grids are given the new count, and ProvideCell
 * fills their cells from those lists. Further pages come from pulling past the end of the first
 * grid, with m_generation and m_pageInFlight keeping the paging in order across showings.
 * SelectMusicPanel is the form with the close button.
 */
#include "create/editor/SongSelectScript.h"

#include "create/editor/CellBehaviourScript.h"
#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/ZAVPageViewController.h"
#include "widgets/ZAVSegmentViewController.h"

namespace vr {

ENGINE_COMPONENT(SelectMusicPanel)
ENGINE_COMPONENT(SongSelectScript)

void SelectMusicPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::HideOther;
    CurrentUIType().PauseVideo = false;
}

void SelectMusicPanel::Start() {
    if (closeBtn)
        closeBtn->onClick.Add(this, [this] { CloseUIForm(); });
}

void SongSelectScript::Describe(engine::TypeBuilder<SongSelectScript>& b) {
    b.Field("m_ZAVPageViewController", &SongSelectScript::m_ZAVPageViewController)
        .Field("m_ZAVSegmentViewController", &SongSelectScript::m_ZAVSegmentViewController)
        .Field("m_NormalScrollView", &SongSelectScript::m_NormalScrollView)
        .Field("m_CollectionScrollView", &SongSelectScript::m_CollectionScrollView)
        .Field("m_CloseVideoSoundBtn", &SongSelectScript::m_CloseVideoSoundBtn)
        .Field("m_NeedCollectStar", &SongSelectScript::m_NeedCollectStar)
        .Field("m_CollectedStar", &SongSelectScript::m_CollectedStar)
        .Field("m_SwitchOn", &SongSelectScript::m_SwitchOn)
        .Field("m_SwitchOff", &SongSelectScript::m_SwitchOff)
        .Field("song_default_image", &SongSelectScript::song_default_image);
}

void SongSelectScript::Awake() {
    // Made at once, so the lists can be filled before the first frame.
    if (m_NormalScrollView)
        m_NormalScrollView->InitGridView(
            0, [this](RecyclingGridView& grid, int index) { return ProvideCell(grid, index, false); });
    if (m_CollectionScrollView)
        m_CollectionScrollView->InitGridView(
            0, [this](RecyclingGridView& grid, int index) { return ProvideCell(grid, index, true); });
}

void SongSelectScript::Start() {
    // Reset before ShowSwitch reads it, so the switch starts as not muted.
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        bridge->m_IsVideoSoundMute = 0;
    ShowSwitch();
    if (m_CloseVideoSoundBtn)
        m_CloseVideoSoundBtn->onClick.Add(this, [this] { OnCloseVideoSoundClick(); });
    // Titles stand in page order: 0 hot, 1 collected. A text that is missing falls back to its id.
    std::vector<std::string> titles;
    for (const char* id : {"edit_hot", "edit_collect"})
        titles.push_back(LauguageMgr::GetInstance().ShowText(id).value_or(id));
    // Pages without a title are switched off: with two titles, a third page at index 2 is hidden.
    if (auto* pages = m_ZAVPageViewController.get())
        for (size_t i = 0; i < pages->PagesList.size(); ++i)
            if (auto* page = pages->PagesList[i].get())
                page->SetActive(i < titles.size());
    if (auto* strip = m_ZAVSegmentViewController.get()) {
        strip->SetSegmentTitleLists(titles);
        strip->SegmentViewControllerSwitchoverTab = {this, [this](int index) {
                                                         if (auto* pages = m_ZAVPageViewController.get())
                                                             pages->MovePageWithIndex(index);
                                                         // Asked for anew on each switch to this tab, since a
                                                         // star tapped in the first list changes isCollect
                                                         // but adds no song to the collected list held here.
                                                         if (index == 1)
                                                             RequestCollectedSongs();
                                                     }};
    }
    if (auto* pages = m_ZAVPageViewController.get())
        pages->MovePageWithIndex(0);
    if (m_NormalScrollView && m_NormalScrollView->scrollRect)
        m_NormalScrollView->scrollRect->onValueChanged.Add(this, [this](engine::Vec2) {
            // The scroll event can fire many times during one pull; LoadMore ignores the repeats
            // while a page is under way.
            if (m_NormalScrollView && m_NormalScrollView->PulledPastEnd() > 10)
                LoadMore();
        });
}

void SongSelectScript::OnEnable() {
    ShowSwitch();
    // The first page replaces what an earlier showing loaded, and paging goes on from it.
    ++m_generation;
    // Has to be cleared here: an answer of an older generation returns before it clears the flag,
    // and LoadMore would stay blocked.
    m_pageInFlight = false;
    pageindex = 1;
    RequestSongs(1);
    RequestCollectedSongs();
}

void SongSelectScript::ShowSwitch() {
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    bool mute = bridge && bridge->m_IsVideoSoundMute == 1;
    // Loaded by name when no picture was set, and kept for later calls.
    if (!m_SwitchOn)
        m_SwitchOn = engine::Resources::LoadTexture("UISwitchButtonCheckedBg");
    if (!m_SwitchOff)
        m_SwitchOff = engine::Resources::LoadTexture("UISwitchButtonUnCheckBg");
    if (m_CloseVideoSoundBtn)
        if (auto* image = m_CloseVideoSoundBtn->GetComponent<engine::RawImage>())
            image->texture = mute ? m_SwitchOn : m_SwitchOff;
}

void SongSelectScript::OnCloseVideoSoundClick() {
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    if (!bridge)
        return;
    // Flips between 0 and 1. The new value goes on to the switch picture, the work being edited
    // and the player: 1 gives volume 0, 0 gives volume 1.
    bridge->m_IsVideoSoundMute = bridge->m_IsVideoSoundMute == 1 ? 0 : 1;
    int mute = bridge->m_IsVideoSoundMute;
    ShowSwitch();
    EditController::GetInstance().ParamsBean().isVideoSoundMute = mute;
    if (auto* player = bridge->VideoPlayer.get())
        player->SetVideoVolume(mute == 1 ? 0.0f : 1.0f);
}

void SongSelectScript::LoadMore() {
    if (m_pageInFlight)
        return;
    // Raised before the answer is known; an empty or failed page takes it back. From page 3 a pull
    // asks for 4, and if that comes back empty the index returns to 3, so the next pull asks for 4
    // again.
    ++pageindex;
    RequestSongs(pageindex);
}

void SongSelectScript::RequestSongs(int page) {
    m_pageInFlight = true;
    // Copied into the handlers, so an answer can tell whether OnEnable has begun a new showing
    // since it was asked for; a late one would otherwise mix old songs into the new list.
    int generation = m_generation;
    WorkAPI::getSongList(
        ZAVUserSessionManager::CurUser().userId, page, kPageSize,
        {this,
         [this, generation, page](const QHSongListResult& answer) {
             if (generation != m_generation)
                 return;
             m_pageInFlight = false;
             // Page 1 replaces the whole list, later pages are added at its end.
             if (page < 2) {
                 m_SongList = answer;
             } else {
                 m_SongList.list.insert(m_SongList.list.end(), answer.list.begin(), answer.list.end());
                 // An empty page: the list has ended, and the next pull asks for this page again.
                 if (answer.list.empty())
                     --pageindex;
             }
             if (m_NormalScrollView)
                 m_NormalScrollView->SetListItemCount(static_cast<int>(m_SongList.list.size()), page < 2);
         }},
        {this, [this, generation, page](const std::string& message) {
             // Logged before the generation test, so a late failure still shows in the log but
             // leaves the paging alone.
             engine::Log::Info("songList quest failure, " + message);
             if (generation != m_generation)
                 return;
             m_pageInFlight = false;
             if (page >= 2)
                 --pageindex;
         }});
}

void SongSelectScript::RequestCollectedSongs() {
    // One page is asked for, and its answer replaces the whole list; a failure keeps the songs
    // already held.
    WorkAPI::getCollectedSongList(ZAVUserSessionManager::CurUser().userId, 1, kCollectedPageSize,
                                  {this,
                                   [this](const QHSongListResult& answer) {
                                       m_CollectedSongList = answer;
                                       if (m_CollectionScrollView)
                                           m_CollectionScrollView->SetListItemCount(
                                               static_cast<int>(m_CollectedSongList.list.size()), true);
                                   }},
                                  {this, [](const std::string& message) {
                                       engine::Log::Info("collectedSongList quest failure, " + message);
                                   }});
}

engine::SceneObject* SongSelectScript::ProvideCell(RecyclingGridView& grid, int index, bool collected) {
    engine::SceneObject* object = grid.NewListViewItem(kCellTemplate);
    auto* cell = object ? object->GetComponent<CellBehaviourScript>() : nullptr;
    auto& songs = collected ? m_CollectedSongList.list : m_SongList.list;
    // An object without the cell script, or an index outside the list, is returned unfilled.
    if (!cell || index < 0 || index >= static_cast<int>(songs.size()))
        return object;
    if (m_NeedCollectStar)
        cell->m_NeedCollectStar = m_NeedCollectStar;
    if (m_CollectedStar)
        cell->m_CollectedStar = m_CollectedStar;
    // Both lists keep the song's star as the answer left it.
    cell->collectChanged = [this](const std::string& songId, int isCollect) {
        // A song can be in both lists, and cells are filled again from them: a star changed in one
        // list or in the cell alone would show its old state the next time.
        for (auto* list : {&m_SongList.list, &m_CollectedSongList.list})
            for (auto& song : *list)
                if (song.songId == songId)
                    song.isCollect = isCollect;
    };
    cell->Fill(songs[static_cast<size_t>(index)], song_default_image);
    return object;
}

} // namespace vr

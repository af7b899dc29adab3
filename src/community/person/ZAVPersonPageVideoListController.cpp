#include "community/person/ZAVPersonPageVideoListController.h"

#include "community/person/ZAVPersonPageInfoController.h"
#include "community/person/ZAVPersonPageModels.h"
#include "community/person/ZAVPersonPageVideoListItem.h"
#include "engine/ui/ScrollRect.h"
#include "net/api/WorkAPI.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastViewPanel.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageVideoListController)

namespace {

std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

const char* TabValue(int listType) {
    return listType == 2 ? "like" : listType == 3 ? "collect" : "work";
}

} // namespace

void ZAVPersonPageVideoListController::LinkHeader(ZAVPersonPageInfoController* header) {
    if (!header || m_linked)
        return;
    m_linked = true;
    header->RefreshDataHandler.Add(this, [this](const std::string& userId) { RefreshVideoData(userId); });
    header->HideUI.Add(this, [this] { HideUI(); });
}

void ZAVPersonPageVideoListController::Start() {
    if (mGridView)
        mGridView->OnPulledPastEnd(this, -_offsetY, [this] { LoadData(); });
}

void ZAVPersonPageVideoListController::OnEnable() {
    RefreshData();
}

void ZAVPersonPageVideoListController::RefreshData() {
    if (!mGridView || !mGridView->IsInitialised())
        return;
    mGridView->SetListItemCount(static_cast<int>(VideoWorkInfos.size()), false);
    mGridView->RefreshAllShownItem();
}

void ZAVPersonPageVideoListController::RefreshVideoData(const std::string& userId) {
    ++m_generation;
    CurrentUserId = userId;
    _isCanLoadData = true;
    if (mGridView)
        mGridView->ResetPull();
    workResp = ZAVUserWorkResp{};
    UserWorks.clear();
    VideoWorkInfos.clear();
    LoadData();
}

void ZAVPersonPageVideoListController::HideUI() {
    ++m_generation;
    _isCanLoadData = true;
    if (mGridView)
        mGridView->ResetPull();
    VideoWorkInfos.clear();
    workResp = ZAVUserWorkResp{};
    if (mGridView && mGridView->IsInitialised()) {
        mGridView->SetListItemCount(0, true);
        mGridView->RefreshAllShownItem();
    }
}

void ZAVPersonPageVideoListController::LoadData() {
    if (!_isCanLoadData)
        return;
    _isCanLoadData = false;
    if (TabListType < 1 || TabListType > 3)
        return;
    int n = static_cast<int>(VideoWorkInfos.size());
    if (n >= workResp.total)
        return;
    int pageIndex = n / kPageSize + 1;
    int generation = m_generation;
    OnRequestSuccessDelegate<ZAVUserWorkResp> success{
        this, [this, generation](const ZAVUserWorkResp& answer) {
            // the list was reloaded or emptied meanwhile
            if (generation != m_generation)
                return;
            workResp = answer;
            for (const auto& work : answer.list) {
                UserWorks.push_back(work);
                VideoWorkInfos.push_back(
                    std::make_shared<VidroVideoItemInfo>(work, engine::video::PathKind::AbsolutePathOrUrl));
            }
            if (mGridView && !isFirstLoad) {
                mGridView->InitGridView(
                    static_cast<int>(VideoWorkInfos.size()),
                    [this](RecyclingGridView& grid, int index) { return OnGetItemByRowColumn(grid, index); });
                isFirstLoad = true;
            } else {
                RefreshData();
            }
            _isCanLoadData = true;
        }};
    OnRequestFailDelegate failure{this, [this, generation](const std::string&) {
                                      if (generation == m_generation) {
                                          _isCanLoadData = true;
                                          if (mGridView)
                                              mGridView->PullFailed();
                                      }
                                  }};
    switch (TabListType) {
    case 1:
        ZAVPersonPageVideoListModels::GetCommonLists(CurrentUserId, std::move(success), std::move(failure),
                                                     pageIndex);
        break;
    case 2:
        ZAVPersonPageVideoListModels::GetLikeLists(CurrentUserId, std::move(success), std::move(failure),
                                                   pageIndex);
        break;
    default:
        ZAVPersonPageVideoListModels::GetCollectLists(CurrentUserId, std::move(success), std::move(failure),
                                                      pageIndex);
        break;
    }
}

engine::SceneObject* ZAVPersonPageVideoListController::OnGetItemByRowColumn(RecyclingGridView& grid,
                                                                            int index) {
    engine::SceneObject* cell = grid.NewListViewItem(kCardTemplate);
    auto* card = cell ? cell->GetComponent<ZAVPersonPageVideoListItem>() : nullptr;
    if (!card)
        return cell;
    if (!card->IsInitialised()) {
        card->Init();
        card->deleteWorkHandler = [this](const std::string& workId, int i) { DeleteWork(workId, i); };
        card->playHandler = [this](int i) { Play(i); };
    }
    if (index < static_cast<int>(VideoWorkInfos.size()))
        card->UpdateItemWithWork(VideoWorkInfos[index], UserWorks, index, TabListType);
    return cell;
}

void ZAVPersonPageVideoListController::DeleteWork(const std::string& workId, int) {
    engine::Ref<ZAVPersonPageVideoListController> self = this;
    ZAVToastViewPanel::OpenToastViewWithText(
        Localised("dele_work_title"),
        [self, workId] {
            if (!self)
                return;
            WorkAPI::DeleteCurWork(
                workId,
                {self.get(),
                 [self, workId](const QHEmptyBody&) {
                     ZAVCommonTipView::OpenTipViewWithText(Localised("dele_success"), nullptr, false);
                     // by id: the card's index may be stale once the list has changed under the question
                     auto* list = self.get();
                     auto it = std::find_if(list->UserWorks.begin(), list->UserWorks.end(),
                                            [&](const ZAVUserWork& w) { return w.workId == workId; });
                     if (it == list->UserWorks.end())
                         return;
                     auto at = it - list->UserWorks.begin();
                     list->UserWorks.erase(it);
                     if (at < static_cast<std::ptrdiff_t>(list->VideoWorkInfos.size()))
                         list->VideoWorkInfos.erase(list->VideoWorkInfos.begin() + at);
                     list->RefreshData();
                 }},
                {self.get(), [](const std::string&) {
                     ZAVCommonTipView::OpenTipViewWithText(Localised("dele_failure"), nullptr, false);
                 }});
        },
        nullptr);
}

void ZAVPersonPageVideoListController::Play(int index) {
    if (index < 0 || index >= static_cast<int>(UserWorks.size()))
        return;
    EventDotManager::main().Dot(EventDot::homepage_tabusage, {TabValue(TabListType)});
    const ZAVUserWork& tapped = UserWorks[index];
    if (tapped.state == 10 || tapped.state == 3) {
        ZAVCommonTipView::OpenTipViewWithText(Localised("Person_page_work_state"), nullptr, false);
        return;
    }
    auto& playlist = MainVideoPlayListController::GetInstance();
    playlist.ClearUserWork();
    std::vector<UserWork> works(UserWorks.begin(), UserWorks.end());
    const auto& entries = playlist.AddUserWorkVidroVideo(works);
    // The play list leaves out works it cannot play, so the tapped work is found there by its id.
    int at = index;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i] && entries[i]->workId == tapped.workId) {
            at = i;
            break;
        }
    playlist.SwitchPlayList(
        PlayingListType::userwork, at,
        [] {
            if (auto* states = StateManager::GetInstance())
                states->ChangeState(States::None);
            auto* ui = UIManager::GetInstance();
            auto model = std::make_shared<NavigationModel>(PanelName::ZAV_MAIN_MENU_PANEL, std::any{});
            if (ui->CreateUiForm(model))
                ui->Push(model);
        },
        true, false);
}

} // namespace vr

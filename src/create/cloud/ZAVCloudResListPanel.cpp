/*
 * Shows the user's cloud files as a scrolling list, pages more in as the end is reached, and lets
 * files be played, shared, downloaded, renamed, deleted or uploaded. Server answers land in two
 * paired containers, resDataList with the ids in display order and resMap with the record of each
 * id, and rows are filled from them by index. Row clicks fill selectMap, which the edit actions
 * then read, and FinishEdit ends an edit. List and storage answers carry the m_listing value they
 * were asked under and are dropped once Display has moved it on.
 */
#include "create/cloud/ZAVCloudResListPanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNet.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "create/cloud/ZAVCloudResSelectPanel.h"
#include "create/cloud/ZAVCloudShareSDKPanel.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/state/StateManager.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"
#include "widgets/ItemListHelper.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVCloudResListPanel)

namespace {
constexpr const char* kTaskListPath = "ZAVCloud/ZAVCLoudNetTaskListPanel";
// The file state that allows playing: a click on a file in another state only brings a tip, and
// PlayResVideo leaves such files out of the playlist.
constexpr std::int32_t kReady = 1;
constexpr std::int32_t kVideo = 1;
} // namespace

void ZAVCloudResListPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    netDot = group->Get("Dot");
    // Set up as a horizontal bar that stays empty until RequestStorage has an answer.
    if (auto* ratio = group->Get<engine::Image>("Ratio")) {
        ratio->type = engine::ImageType::Filled;
        ratio->fillMethod = engine::FillMethod::Horizontal;
        ratio->SetFillAmount(0);
    }
    group->SetButtonClick(
        "Close", [this] { CloseUiFormWithModel(false); }, true);
    group->SetButtonClick(
        "MoreSelect", [this] { SwitchMoreSelect(); }, true);
    group->SetButtonClick(
        "Net", [] { UIManager::GetInstance()->ShowUIForms(kTaskListPath); }, true);
    group->SetButtonClick(
        "Add",
        [this] {
            auto* ui = UIManager::GetInstance();
            if (auto* picker =
                    dynamic_cast<ZAVCloudResSelectPanel*>(ui->CreateUiForm(ZAVCloudResSelectPanel::kPath))) {
                // The handler is set before the form is pushed, so a choice made in it finds its
                // way to OnSelectRes.
                picker->onSureUpload = {
                    this, [this](const std::vector<std::shared_ptr<VidroVideoItemInfo>>& items) {
                        OnSelectRes(items);
                    }};
                ui->Push(picker);
            }
        },
        true);
    group->SetButtonClick(
        "CloseEdit", [this] { group->SetItemActive("EditPop", false); }, true);
    group->SetButtonClick(
        "Download",
        [this] {
            auto* manager = ZAVCloudNetTaskManager::Instance();
            // Tasks are made from the item copies held in selectMap, so this has to run before the
            // selection is cleared.
            for (const auto& [id, item] : selectMap)
                manager->AddDownloadTask(item);
            selectMap.clear();
            FinishEdit();
        },
        true);
    group->SetButtonClick(
        "Share",
        [this] {
            auto* ui = UIManager::GetInstance();
            if (auto* share =
                    dynamic_cast<ZAVCloudShareSDKPanel*>(ui->CreateUiForm(ZAVCloudShareSDKPanel::kPath))) {
                // The ids are handed over before the form opens. The edit stays open behind it and
                // ends when the form reports OnShared.
                share->resIdList = SelectedIds();
                share->OnShared = {this, [this] { FinishEdit(); }};
                ui->Push(share);
            }
        },
        true);
    group->SetButtonClick(
        "Rename", [this] { group->SetItemActive("RenamePop", true); }, true);
    group->SetButtonClick(
        "RenamePop.Close", [this] { group->SetItemActive("RenamePop", false); }, true);
    group->SetButtonClick(
        "RenamePop.Sure", [this] { Rename(); }, true);
    // Only asks: the request goes out from the Sure button of the question, and the selection is
    // kept until then.
    group->SetButtonClick(
        "Delete", [this] { group->SetItemActive("AskRemove", true); }, true);
    group->SetButtonClick(
        "AskRemove.Close", [this] { group->SetItemActive("AskRemove", false); }, true);
    group->SetButtonClick(
        "AskRemove.Sure", [this] { Delete(); }, true);
}

// Starts over from page one on each showing: the held files are dropped first, then storage and
// the first page are requested side by side, so their answers may come in either order.
void ZAVCloudResListPanel::Display() {
    BaseUIForm::Display();
    // Makes the answers still on their way for an earlier showing stale. Without it an old page
    // could be added to the list just emptied.
    ++m_listing;
    resDataList.clear();
    resMap.clear();
    resTotalCount = 0;
    if (resList)
        resList->Clear();
    // Leaves multiple selection through the normal switch, which also clears selectMap and hides
    // the edit bar. The containers are already empty here, so its refill has no rows to fill.
    if (openMoreSelect)
        SwitchMoreSelect();
    RefreshListState();
    RequestStorage();
    int listing = m_listing;
    ZAVCloudNet::GetResList(
        1,
        {this,
         [this, listing](const CloudResList& page) {
             if (listing != m_listing)
                 return;
             resTotalCount = page.total;
             AddDataList(page.list);
             RefreshListState();
             // The helper is made on the first answer and kept for later showings, so its
             // end-of-list handler is attached once.
             if (!resList) {
                 resList = ItemListHelper::Get(group->Get("Content"));
                 if (resList)
                     resList->onCreateLast = {this, [this](int count) { OnListCreateLast(count); }};
             }
             if (resList)
                 resList->StartCreate(
                     static_cast<int>(resDataList.size()),
                     {this, [this](engine::SceneObject* row, int index) { SetResItem(row, index); }}, {});
         }},
        ZAVCloudNet::RES_PAGE_CAP);
}

// Refreshes the used space shown and leftSpace, the budget OnSelectRes checks uploads against.
// With 30 used of 100, leftSpace becomes 70 and the bar fills to 0.3; a cap of zero gives an empty
// bar instead of a division by zero.
void ZAVCloudResListPanel::RequestStorage() {
    int listing = m_listing;
    ZAVCloudNet::GetStorage(
        {this, [this, listing](const ZAVCloudDataSpace::CloudStorage& answer) {
             if (listing != m_listing)
                 return;
             leftSpace = answer.cap - answer.storage;
             group->SetTextProText("Size", CloudFormats::Storage(answer.storage, answer.cap));
             if (auto* ratio = group->Get<engine::Image>("Ratio"))
                 ratio->SetFillAmount(answer.cap > 0 ? static_cast<float>(answer.storage) /
                                                           static_cast<float>(answer.cap)
                                                     : 0.0f);
         }});
}

// Merges a page into the list by id. Holding a and b, a page of b and c replaces the record of b
// where it stands and appends c, giving a, b, c. Overlapping pages therefore add no duplicate
// rows.
void ZAVCloudResListPanel::AddDataList(const std::vector<CloudRes>& list) {
    for (const CloudRes& res : list) {
        const std::string& id = res.resourceDetails.resourceId;
        auto [it, fresh] = resMap.insert_or_assign(id, res);
        if (fresh)
            resDataList.push_back(id);
    }
}

// Stops the paging once the rows reach the server's total: 45 rows of 60 ask for more, 60 of 60 do
// not.
void ZAVCloudResListPanel::OnListCreateLast(int count) {
    if (count < resTotalCount)
        RequestNextPage();
}

void ZAVCloudResListPanel::RequestNextPage() {
    // Derived from the number of files held, not from a page counter, so it stays right after
    // deletions. If a page were 20 files, 40 held would ask for page 3, and 39 held for page 2
    // again, where AddDataList sorts out the files already known.
    int page = static_cast<int>(resDataList.size()) / ZAVCloudNet::RES_PAGE_CAP + 1;
    int listing = m_listing;
    ZAVCloudNet::GetResList(page,
                            {this,
                             [this, listing](const CloudResList& answer) {
                                 if (listing != m_listing)
                                     return;
                                 resTotalCount = answer.total;
                                 AddDataList(answer.list);
                                 RefreshListState();
                                 // Files the list already held replace their rows in place: only new ones add
                                 // rows.
                                 if (resList)
                                     resList->RefreshCount(static_cast<int>(resDataList.size()));
                             }},
                            ZAVCloudNet::RES_PAGE_CAP);
}

// Goes by the server's total, not by the rows held, so it must run after resTotalCount changes. A
// total of zero switches the list to its other status and hides the selection button.
void ZAVCloudResListPanel::RefreshListState() {
    bool any = resTotalCount != 0;
    if (auto* list = group->Get<IStatus>("List"))
        list->SetStatus(any ? 1 : 0);
    group->SetItemActive("MoreSelect", any);
}

// Fills one row for the file at this index. Handlers capture the file's id and look the record up
// when they run, because deletions shift indexes and new pages replace records after the row was
// filled.
void ZAVCloudResListPanel::SetResItem(engine::SceneObject* row, int index) {
    if (!row || index < 0 || index >= static_cast<int>(resDataList.size()))
        return;
    auto found = resMap.find(resDataList[static_cast<size_t>(index)]);
    if (found == resMap.end())
        return;
    const CloudRes& res = found->second;
    const CloudResItem& item = res.resourceDetails;
    const std::string id = item.resourceId;
    row->SetName("Item" + std::to_string(index));
    IGroup* g = IGroup::Get(row);

    g->SetItemActive("Sel", openMoreSelect);
    if (auto* sel = g->Get<engine::Toggle>("Sel")) {
        // Old handlers go first and the state is set silently, so that refilling a row neither
        // changes selectMap nor leaves the toggle acting for another file.
        sel->onValueChanged.Clear();
        sel->SetIsOnWithoutNotify(openMoreSelect && selectMap.contains(id));
        if (openMoreSelect)
            sel->onValueChanged.Add(this, [this, id](bool on) {
                // A file deleted since the row was filled is no longer found, and then even
                // switching on takes its id out of the selection.
                auto held = resMap.find(id);
                if (on && held != resMap.end())
                    selectMap[id] = held->second.resourceDetails;
                else
                    selectMap.erase(id);
            });
    }
    engine::Ref<engine::SceneObject> rowRef(row);
    g->SetButtonClick(
        "",
        [this, id, rowRef] {
            // While several files can be selected, a click anywhere on the row flips its toggle
            // instead of playing; the toggle's handler then updates selectMap.
            if (openMoreSelect) {
                if (auto* sel = rowRef ? IGroup::Get(rowRef.get())->Get<engine::Toggle>("Sel") : nullptr)
                    sel->SetIsOn(!sel->isOn());
                return;
            }
            auto held = resMap.find(id);
            if (held == resMap.end())
                return;
            if (held->second.resourceDetails.state != kReady) {
                ZAVCommonTipView::OpenTipViewWithText("cloud_res_not_ready", nullptr, true);
                return;
            }
            // The position is looked up at the click, since the index the row was filled with may
            // have moved.
            auto at = std::find(resDataList.begin(), resDataList.end(), id);
            PlayResVideo(static_cast<int>(at - resDataList.begin()));
        },
        true);

    auto* cover = g->Get<engine::RawImage>("Cover");
    if (res.fileType == kVideo) {
        NetTexture::Create(
            cover, ZAVCommonImageUnit::GetCoverUrl(item.poster, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
        g->SetTextProText("Time", CloudFormats::Duration(item.duration));
    } else {
        // Files other than videos show their own picture, and the time is blanked so that a reused
        // row does not keep a video's duration.
        NetTexture::Create(cover, item.imgUrl);
        g->SetTextProText("Time", "");
    }
    g->SetTextProText("Name", item.name);
    g->SetButtonClick(
        "Edit",
        [this, id] {
            // Ignored during multiple selection, where it would replace the files chosen so far
            // with this one.
            if (openMoreSelect)
                return;
            auto held = resMap.find(id);
            if (held == resMap.end())
                return;
            selectMap.clear();
            selectMap[id] = held->second.resourceDetails;
            OpenResEditUI();
        },
        true);
}

// Fills the rows again from the current data, so that toggles, names and removed files show.
// Before the first page has arrived there is no list and nothing to do.
void ZAVCloudResListPanel::RefillItems() {
    if (resList)
        resList->Refresh(static_cast<int>(resDataList.size()));
}

// Switches multiple selection on or off, starting with an empty selection both ways. The flag is
// flipped before the calls below because OpenResEditUI and SetResItem read it.
void ZAVCloudResListPanel::SwitchMoreSelect() {
    selectMap.clear();
    openMoreSelect = !openMoreSelect;
    if (auto* mode = group->Get<IStatus>("MoreSelect"))
        mode->SetStatus(openMoreSelect ? 1 : 0);
    group->SetItemActive("Net", !openMoreSelect);
    if (openMoreSelect)
        OpenResEditUI();
    else
        group->SetItemActive("EditPop", false);
    RefreshListState();
    RefillItems();
}

// Shared by both ways of editing: renaming and the separate close button are offered for a single
// file only, as multiple selection is left through its own button.
void ZAVCloudResListPanel::OpenResEditUI() {
    group->SetItemActive("EditPop", true);
    group->SetItemActive("CloseEdit", !openMoreSelect);
    group->SetItemActive("Rename", !openMoreSelect);
}

// Ends either kind of edit. For multiple selection the switch already clears the selection, hides
// the bar and refills the rows; a single-file edit does the same here without touching the mode.
void ZAVCloudResListPanel::FinishEdit() {
    if (openMoreSelect) {
        SwitchMoreSelect();
        return;
    }
    group->SetItemActive("EditPop", false);
    selectMap.clear();
    RefreshListState();
    RefillItems();
}

std::vector<std::string> ZAVCloudResListPanel::SelectedIds() const {
    std::vector<std::string> ids;
    // in display order, so a label made of them reads as the list does
    for (const auto& id : resDataList)
        if (selectMap.contains(id))
            ids.push_back(id);
    // Selected ids the list does not hold go last, so none is lost. With the list c, a, b and b,
    // c, x selected, the result is c, b, x.
    for (const auto& [id, item] : selectMap)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}

void ZAVCloudResListPanel::Rename() {
    if (selectMap.empty())
        return;
    // The file chosen now is the one renamed, whatever arrives before the answer.
    const std::string id = selectMap.begin()->first;
    auto* input = group->Get<ZAVInputField>("RenamePop.NameInput");
    std::string name = input ? input->text() : std::string();
    ZAVCloudNet::RequestRenemeRes(id, name,
                                  {this, [this, id, name] {
                                       group->SetItemActive("RenamePop", false);
                                       // The list may have been reloaded or the file removed
                                       // before the answer, so the name is changed only if the
                                       // record is still held. FinishEdit below then refills the
                                       // row with it.
                                       if (auto held = resMap.find(id); held != resMap.end())
                                           held->second.resourceDetails.name = name;
                                       if (auto* field = group->Get<ZAVInputField>("RenamePop.NameInput"))
                                           field->SetText("");
                                       FinishEdit();
                                   }});
}

// The ids are fixed when the request is sent and captured with it, so the answer removes those
// files even if the selection has changed since.
void ZAVCloudResListPanel::Delete() {
    const std::vector<std::string> ids = SelectedIds();
    ZAVCloudNet::RequestDeleteRes(ids, {this, [this, ids] {
                                            group->SetItemActive("AskRemove", false);
                                            for (const auto& id : ids) {
                                                // Only ids still held lower the total, so a list
                                                // reloaded in the meantime without them is not
                                                // counted down twice.
                                                if (!resMap.erase(id))
                                                    continue;
                                                std::erase(resDataList, id);
                                                --resTotalCount;
                                            }
                                            // Deleting frees space, so the bar and the upload
                                            // budget are asked for again.
                                            RequestStorage();
                                            FinishEdit();
                                        }});
}

// Queues uploads in the order chosen, counting them against a local budget, since leftSpace
// changes only with a storage answer. With 100 left and files of 60, 30 and 20, the first two are
// queued, 10 remain, and the third brings the tip. The loop stops there: queued files stay, and
// later ones are not tried even if they would fit.
void ZAVCloudResListPanel::OnSelectRes(const std::vector<std::shared_ptr<VidroVideoItemInfo>>& items) {
    std::int64_t budget = leftSpace;
    auto* manager = ZAVCloudNetTaskManager::Instance();
    for (const auto& item : items) {
        if (!item)
            continue;
        auto task = ZAVCloudNetTaskManager::MakeUploadTask(*item);
        if (task->size > budget) {
            ZAVCommonTipView::OpenTipViewWithText("cloud_upload_task_add_failed", nullptr, true);
            return;
        }
        manager->AddUploadTask(task);
        budget -= task->size;
    }
}

// Plays the chosen file inside a playlist made of the ready files held in the list, in display
// order. Pages not yet loaded are not part of it.
void ZAVCloudResListPanel::PlayResVideo(int index) {
    if (index < 0 || index >= static_cast<int>(resDataList.size()))
        return;
    const std::string chosen = resDataList[static_cast<size_t>(index)];
    CloseUiFormWithModel(true);
    auto& playlist = MainVideoPlayListController::GetInstance();
    // Clears the earlier entries, since the start position worked out below counts from the first
    // file added here.
    playlist.ClearUserWork();
    // Position of the chosen file among the ready ones, which differs from its row when unready
    // files stand before it. For ready, unready, ready and row 2, it becomes 1.
    int at = 0, ready = 0;
    for (const auto& id : resDataList) {
        // Finds an existing record: ids are added to and removed from resDataList and resMap
        // together. Keep them paired, or this would insert an empty record.
        const CloudRes& res = resMap[id];
        const CloudResItem& file = res.resourceDetails;
        if (file.state != kReady)
            continue;
        if (id == chosen)
            at = ready;
        ++ready;
        bool video = res.fileType == kVideo;
        auto entry = std::make_shared<VidroVideoItemInfo>();
        // A photo's picture is its image address: without a stream address there would be nothing to show.
        std::string address = video || !file.playUrl.empty() ? file.playUrl : file.imgUrl;
        auto media = entry->CreatMediaItem(address, engine::video::PathKind::AbsolutePathOrUrl,
                                           VidroVideoItemInfo::kAlbumVideoType);
        media->LocalAlbumMediaType = video ? MediaItem::kVideo : MediaItem::kPhoto;
        media->workId = file.resourceId;
        media->PlayUrls = ResolutionPlayUrls::FromAddress(address);
        entry->mediaItem = media;
        entry->workMediaItem = media;
        entry->playUrl = video ? file.playUrl : file.imgUrl;
        entry->duration = file.duration;
        entry->poster = video ? file.poster : file.imgUrl;
        entry->workId = file.resourceId;
        entry->workTitle = file.name;
        entry->author = ZAVUserSessionManager::CurUser();
        entry->quality = VidroVideoItemInfo::kAlbumVideoType;
        playlist.AddUserWorkVidroVideoItem(entry);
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
        false, true);
}

// The dot's own active state remembers whether transfers were running in the last frame. The
// requests below therefore go out once, when the last transfer ends, and not in each idle frame.
void ZAVCloudResListPanel::Update() {
    if (!netDot)
        return;
    bool loading = ZAVCloudNetTaskManager::Instance()->HasTaskLoading();
    if (netDot->activeSelf() == loading)
        return;
    netDot->SetActive(loading);
    if (!loading) {
        // Finished uploads may have changed the used space and added files, so both are asked for;
        // files already held are merged by id.
        RequestStorage();
        RequestNextPage();
    }
}

} // namespace vr

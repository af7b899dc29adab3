/*
 * Shows the files of a received share and saves the chosen ones to the user's own cloud space.
 * Init must come before Display, which uses the share id and passcode to ask for the content. The
 * answer fills userData and resourceList, and from then on the select flag in each entry is the
 * one record of the choice: the rows, the title, the select-all state and Save all work from it.
 * Following the owner is separate and touches only userData and its status widget.
 */
#include "create/cloud/ZAVCloudShareResListPanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNet.h"
#include "engine/ui/RawImage.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"
#include "widgets/ItemListHelper.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVCloudShareResListPanel)

void ZAVCloudShareResListPanel::Init(const std::string& id, const std::optional<std::string>& code) {
    shareId = id;
    passcode = code;
}

void ZAVCloudShareResListPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    allSelectState = group->Get<IStatus>("Done");
    followState = group->Get<IStatus>("User");
    group->SetButtonClick(
        "Close", [this] { CloseUiFormWithModel(false); }, true);
    group->SetButtonClick(
        "CancelAll", [this] { SelectAll(false); }, true);
    group->SetButtonClick(
        "All", [this] { SelectAll(true); }, true);
    group->SetButtonClick(
        "Follow", [this] { Follow(true); }, true);
    group->SetButtonClick(
        "UnFollow", [this] { Follow(false); }, true);
    group->SetButtonClick(
        "Save", [this] { Save(); }, true);
}

void ZAVCloudShareResListPanel::Display() {
    BaseUIForm::Display();
    int showing = ++m_showing;
    if (auto* bg = group->Get<IStatus>("BG"))
        bg->SetStatus(0);
    // The old files are removed before the request, so the previous content does not stay on
    // screen while the new one loads; BG remains at status 0 until the answer sets it to 1.
    resourceList.clear();
    if (!listHelper)
        listHelper = ItemListHelper::Get(group->Get("Content"));
    if (listHelper)
        listHelper->Clear();
    ZAVCloudNet::GetShareResList(
        shareId, passcode,
        {this, [this, showing](const ZAVCloudDataSpace::CloudShareRes& content) {
             if (showing != m_showing)
                 return;
             userData = content.owner;
             totalResCount = content.total;
             resourceList = content.resourceList;
             // Each file starts out chosen, which is why the Done widget goes to 0, its status for
             // everything selected.
             for (auto& res : resourceList)
                 res.select = true;
             if (allSelectState)
                 allSelectState->SetStatus(0);
             ShowOwner();
             // The rows are created only after resourceList is filled, because SetItem reads its
             // entries by index.
             if (listHelper)
                 listHelper->StartCreate(
                     static_cast<int>(resourceList.size()),
                     {this, [this](engine::SceneObject* row, int index) { SetItem(row, index); }}, {});
             if (auto* bg = group->Get<IStatus>("BG"))
                 bg->SetStatus(1);
             SetTitle();
         }});
}

void ZAVCloudShareResListPanel::ShowOwner() {
    if (followState)
        followState->SetStatus(
            userData.userId == ZAVUserSessionManager::CurUser().userId ? 2 : userData.isFollowing);
    group->SetTextProText("Name", userData.nickname);
    NetTexture::Create(
        group->Get<engine::RawImage>("Head"),
        ZAVCommonImageUnit::GetHeadImageUrl(userData.avatar, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
}

void ZAVCloudShareResListPanel::SetItem(engine::SceneObject* row, int index) {
    if (!row || index < 0 || index >= static_cast<int>(resourceList.size()))
        return;
    const ShareRes& res = resourceList[static_cast<size_t>(index)];
    row->SetName("Item" + std::to_string(index));
    IGroup* g = IGroup::Get(row);
    NetTexture::Create(g->Get<engine::RawImage>("Cover"),
                       ZAVCommonImageUnit::GetCoverUrl(res.resourceDetails.poster,
                                                       ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    g->SetTextProText("Name", res.resourceDetails.name);
    g->SetTextProText("Size", std::to_string(res.resourceDetails.size / MB) + "MB");
    engine::Ref<IStatus> sel(g->Get<IStatus>("Sel"));
    if (sel)
        sel->SetStatus(res.select ? 1 : 0);
    // The handler keeps the index rather than a reference to the entry, since Display empties and
    // refills the vector. The index is checked again at the tap because the list may be shorter by
    // then. The row's own mark is set here, so the list needs no refresh.
    auto choose = [this, sel, index](bool on) {
        if (index >= static_cast<int>(resourceList.size()))
            return;
        if (sel)
            sel->SetStatus(on ? 1 : 0);
        resourceList[static_cast<size_t>(index)].select = on;
        UpdateDone();
        SetTitle();
    };
    g->SetButtonClick(
        "Off", [choose] { choose(false); }, true);
    g->SetButtonClick(
        "On", [choose] { choose(true); }, true);
}

void ZAVCloudShareResListPanel::UpdateDone() {
    // Done is 0 when each file is chosen and 1 as soon as one is not: three files with one
    // switched off give 1. An empty list gives 0, as there is nothing unselected to find.
    bool anyOff =
        std::any_of(resourceList.begin(), resourceList.end(), [](const ShareRes& r) { return !r.select; });
    if (allSelectState)
        allSelectState->SetStatus(anyOff ? 1 : 0);
}

void ZAVCloudShareResListPanel::SelectAll(bool select) {
    // The flags are changed before the refresh, because the rows take their marks from them.
    for (auto& res : resourceList)
        res.select = select;
    if (allSelectState)
        allSelectState->SetStatus(select ? 0 : 1);
    if (listHelper)
        listHelper->Refresh();
    SetTitle();
}

void ZAVCloudShareResListPanel::SetTitle() {
    // The title counts the chosen files, not the total: five files with two switched off show 3.
    auto selected =
        std::count_if(resourceList.begin(), resourceList.end(), [](const ShareRes& r) { return r.select; });
    group->SetTextProText(
        "Title", CloudFormats::Text("cloud_share_res_select_count", {static_cast<long long>(selected)}));
}

void ZAVCloudShareResListPanel::Follow(bool follow) {
    // The owner's id is copied because another showing may replace userData while the request
    // runs. The answer is applied only if the same owner is still shown.
    const std::string owner = userData.userId;
    OnRequestSuccessDelegate<SimpleUserInfo> success{this, [this, follow, owner](const SimpleUserInfo&) {
                                                         if (userData.userId != owner)
                                                             return;
                                                         // The state changes only on success; a failure shows
                                                         // its message and leaves the widget as it was, so
                                                         // there is nothing to undo.
                                                         userData.isFollowing = follow ? 1 : 0;
                                                         if (followState)
                                                             followState->SetStatus(follow ? 1 : 0);
                                                     }};
    OnRequestFailDelegate failure{this, [](const std::string& message) {
                                      ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
                                  }};
    if (follow)
        QHUserAPI::FollowUser(owner, std::move(success), std::move(failure));
    else
        QHUserAPI::UnFollowUser(owner, std::move(success), std::move(failure));
}

void ZAVCloudShareResListPanel::Save() {
    std::vector<std::string> ids;
    // The ids go out in list order, whatever order the files were tapped in.
    for (const auto& res : resourceList)
        if (res.select)
            ids.push_back(res.resourceDetails.resourceId);
    // The form closes from the callback and so stays open until the save has been answered.
    ZAVCloudNet::SaveShareRes(shareId, ids, {this, [this] { CloseUiFormWithModel(false); }});
}

} // namespace vr

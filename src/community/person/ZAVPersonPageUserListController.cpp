/*
 * One form lists fans, follows or the likers of a work, chosen by ListType. Display takes the list
 * type and user from the form's message, clears the old list and asks LoadData for page 1; pulling
 * past the end calls LoadData again for the next page. Answers are appended to UserFansResp, from
 * which ProvideRow fills the recycled rows. _isCanLoadData lets one request run at a time, and
 * m_display drops answers meant for an earlier showing.
 */
#include "community/person/ZAVPersonPageUserListController.h"

#include "community/person/ZAVPersonPageModels.h"
#include "community/person/ZAVPersonPageUserListItem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "net/api/WorkAPI.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/RecyclingGridView.h"

#include <any>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageUserListController)

namespace {

std::string Localised(const std::string& id) {
    // A text with no translation shows its own ID.
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

} // namespace

// The message carries only the list type, so the work ID is set directly on the created form
// before it is pushed. If the panel is not this type of form, nothing is pushed.
void ZAVPersonPageUserListController::OpenLikersList(const std::string& workId) {
    auto* ui = UIManager::GetInstance();
    std::map<std::string, std::any> message{{"ListType", static_cast<int>(Likers)}};
    auto model = std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_PAGE_USER_LIST, std::move(message));
    if (auto* form = dynamic_cast<ZAVPersonPageUserListController*>(ui->CreateUiForm(model))) {
        form->LikedWorkId = workId;
        ui->Push(model);
    }
}

void ZAVPersonPageUserListController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    if (GridView)
        GridView->InitGridView(
            0, [this](RecyclingGridView& grid, int index) { return ProvideRow(grid, index); });
}

void ZAVPersonPageUserListController::Start() {
    if (CloseObj)
        EventTriggerListener::BindClick(CloseObj.get(), this, [this] {
            // Forgets the work on closing, so a later likers list opened without an ID falls back
            // to the video now playing.
            LikedWorkId.clear();
            CloseUiFormWithModel(false);
        });
    if (GridView)
        GridView->OnPulledPastEnd(this, kPullToLoad, [this] { LoadData(); });
}

void ZAVPersonPageUserListController::SetTitle(const std::string& text) {
    if (auto* t = titleText ? titleText->GetComponentInChildren<engine::Text>(true) : nullptr)
        t->SetText(text);
}

void ZAVPersonPageUserListController::Display() {
    BaseUIForm::Display();
    // A message replaces both the type and the user. Whatever it lacks falls back to Fans and an
    // empty user, so nothing carries over from the list shown before.
    if (UiFormData.has_value()) {
        if (const auto* message = std::any_cast<std::map<std::string, std::any>>(&UiFormData)) {
            ListType = Fans;
            if (auto it = message->find("ListType"); it != message->end())
                if (const auto* type = std::any_cast<int>(&it->second))
                    ListType = *type;
            UserInfo = User{};
            if (auto it = message->find("UserInfo"); it != message->end())
                if (const auto* user = std::any_cast<User>(&it->second))
                    UserInfo = *user;
        }
        // taken once: showing the list again from the stack keeps what it lists
        UiFormData.reset();
    }
    if (ListType == Fans)
        SetTitle(UserInfo.nickName + " " + Localised("who_fans"));
    else if (ListType == Follows)
        SetTitle(UserInfo.nickName + " " + Localised("who_follow"));
    else if (ListType == Likers)
        SetTitle("0" + Localised("liketag"));
    // Raised before LoadData, which copies the number into its callbacks; answers still under way
    // from the last showing then no longer match.
    ++m_display;
    UserFansResp = ZAVUserFansResp{};
    _pageIndex = 1;
    // Has to be reset here, because a dropped answer leaves the flag as it was and the new list
    // could not load.
    _isCanLoadData = true;
    if (GridView)
        GridView->ResetPull();
    if (GridView && GridView->IsInitialised())
        GridView->SetListItemCount(0, true);
    LoadData();
}

void ZAVPersonPageUserListController::LoadData() {
    // Stops once everything is listed or while a page is under way. With a total of 45 and pages
    // of 20, the list grows to 20, 40 and 45, and the next pull asks for nothing.
    if (static_cast<int>(UserFansResp.list.size()) >= UserFansResp.total || !_isCanLoadData)
        return;
    _isCanLoadData = false;
    int display = m_display;
    // Copied so that the answer is titled by the type it was requested for.
    int listType = ListType;
    OnRequestSuccessDelegate<ZAVUserFansResp> success{
        this, [this, display, listType](const ZAVUserFansResp& answer) {
            // a late page of a list the user has left
            if (display != m_display)
                return;
            // Pages are appended in the order they arrive, which is page order because only one
            // request of a showing runs at a time. The total is taken anew from each answer, so
            // the end of the list follows the server's latest count.
            UserFansResp.list.insert(UserFansResp.list.end(), answer.list.begin(), answer.list.end());
            UserFansResp.total = answer.total;
            if (GridView) {
                GridView->SetListItemCount(static_cast<int>(UserFansResp.list.size()), false);
                GridView->RefreshAllShownItem();
            }
            if (listType == Likers)
                SetTitle(std::to_string(UserFansResp.total) + " " + Localised("liketag"));
            _isCanLoadData = true;
            // Moves on only after a success, so a failed page is asked for again on the next pull.
            ++_pageIndex;
        }};
    OnRequestFailDelegate failure{this, [this, display](const std::string&) {
                                      if (display == m_display) {
                                          _isCanLoadData = true;
                                          if (GridView)
                                              GridView->PullFailed();
                                      }
                                  }};
    if (ListType == Likers) {
        // An ID set by OpenLikersList wins over the video now playing.
        std::string workId = LikedWorkId;
        if (workId.empty())
            if (auto entry = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo())
                workId = entry->workId;
        // With no work to ask about, no request goes out, so the flag is released here instead of
        // in a callback.
        if (workId.empty()) {
            _isCanLoadData = true;
            return;
        }
        WorkAPI::GetWorkListOfLikes(workId, _pageIndex, kPageSize, std::move(success), std::move(failure));
    } else if (ListType == Follows) {
        ZAVPersonPageUserListModel::GetFollowUserLists(UserInfo.userId, std::move(success),
                                                       std::move(failure), _pageIndex);
    } else if (ListType == Fans) {
        ZAVPersonPageUserListModel::GetFansUserLists(UserInfo.userId, std::move(success), std::move(failure),
                                                     _pageIndex);
    }
}

engine::SceneObject* ZAVPersonPageUserListController::ProvideRow(RecyclingGridView& grid, int index) {
    engine::SceneObject* cell = grid.NewListViewItem(kRowTemplate);
    auto* row = cell ? cell->GetComponent<ZAVPersonPageUserListItem>() : nullptr;
    // A template without the item component is still shown, just unfilled.
    if (!row)
        return cell;
    // Cells are reused for other users, so the set-up runs once per cell, while the data is set on
    // each call.
    if (!row->IsInitialised()) {
        row->Init();
        // Writes a changed follow state back into the list; otherwise scrolling the row away and
        // back would show the old state. The loop does not stop at the first match, so a user who
        // appears on two pages is updated in both places.
        row->followChanged = [this](const std::string& userId, int status) {
            for (auto& user : UserFansResp.list)
                if (user.userId == userId)
                    user.followStatus = status;
        };
    }
    if (index < static_cast<int>(UserFansResp.list.size()))
        row->UpdateItemWithData(UserFansResp.list[index]);
    return cell;
}

} // namespace vr

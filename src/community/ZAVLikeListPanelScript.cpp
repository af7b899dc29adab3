/*
 * Builds a list of users, one row each, with a photo that opens the user's page and a button to
 * follow or unfollow. Display takes the users from UiFormData or asks the server, InitView turns
 * them into rows copied from kitform, and updateUser draws a row and its follow button. A click
 * comes back by the row's name, an index into likeYous; UpdateCell sends the request, and its
 * answer changes likeYous before Refill redraws the matching rows. The m_display counter ties a
 * server page to the showing that asked for it.
 */
#include "community/ZAVLikeListPanelScript.h"

#include "community/ZAVUserFans.h"
#include "community/person/ZAVPersonPageController.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"
#include "net/api/QHUserAPI.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/images/ZAVImageManager.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <any>

namespace vr {

ENGINE_COMPONENT(ZAVLikeListFollowButton)
ENGINE_COMPONENT(ZAVLikeListCellScript)
ENGINE_COMPONENT(ZAVLikeListPanelScript)
ENGINE_COMPONENT(LikeListPanel)

namespace {

// Statuses 1 and 2 both count as followed, any other value does not; the button's look and the
// choice of request both rest on this test.
bool Followed(const User& u) {
    return u.followStatus == 1 || u.followStatus == 2;
}

engine::SceneObject* Child(engine::SceneObject* root, const char* path) {
    engine::Transform* t = root ? ZentraHelper::FindTheChildNode(root, path) : nullptr;
    return t ? &t->sceneObject() : nullptr;
}

// A key without a text is shown as itself, so the label is not left blank.
std::string Text(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(key);
}

} // namespace

// The follow button.

void ZAVLikeListFollowButton::Awake() {
    if (!backgroundImage)
        backgroundImage = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    if (!tmp)
        if (auto* o = Child(sceneObject(), "TitleTMP"))
            tmp = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
}

void ZAVLikeListFollowButton::ChangeBackgroundSprite(bool followed, const std::string& userId) {
    if (auto* image = backgroundImage.get())
        image->sprite = engine::Resources::LoadSprite(followed ? "ReportCancel" : "LikeListFollowBackground");
    // The login test comes first, so CurUser is read only within a session. The logged-in user's
    // own row hides the button; logged out, it stays visible.
    const bool own = ZAVUserSessionManager::IsLogin() && userId == ZAVUserSessionManager::CurUser().userId;
    sceneObject()->SetActive(!own);
    if (auto* label = tmp.get())
        label->SetText(Text(followed ? "unfollow" : "follow"));
}

// A row.

void ZAVLikeListCellScript::updateUser(const User& user) {
    userLikeYou = user;
    engine::SceneObject* avatar = Child(sceneObject(), "Panel/AvatarImage");
    if (avatar && !user.headPhoto.empty()) {
        if (auto* raw = avatar->GetComponent<engine::RawImage>())
            ZAVImageManager::LoadImageToComponent(user.headPhoto, raw);
        else if (auto* image = avatar->GetComponent<engine::Image>())
            ZAVImageManager::LoadImageToComponent(user.headPhoto, image);
    }
    if (avatar) {
        // The id is copied because the click comes later, when the record behind the reference may
        // be gone.
        const std::string id = user.userId;
        EventTriggerListener::BindClick(avatar, this, [id] { ZAVPersonPageController::OpenPersonPage(id); });
    }
    if (auto* o = Child(sceneObject(), "Panel/NickNameTMP"))
        if (auto* label = o->GetComponent<engine::Text>()) {
            // Switched off so that markup inside a nickname shows as plain characters.
            label->supportRichText = false;
            label->SetText(user.nickName);
        }
    if (auto* o = Child(sceneObject(), "Panel/FollowButton"))
        if (auto* button = o->GetComponent<ZAVLikeListFollowButton>())
            button->ChangeBackgroundSprite(Followed(user), user.userId);
}

// The form.

void ZAVLikeListPanelScript::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    // kitform is the pattern for the rows, not a row, so it is hidden here and InitView switches
    // each copy on.
    if (kitform)
        kitform->SetActive(false);
}

void ZAVLikeListPanelScript::Start() {
    if (auto* close = Child(sceneObject(), "CloseButton")) {
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(close);
        button->onClick.Clear();
        button->onClick.Add(this, [this] {
            CloseUIForm();
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
        });
    }
}

void ZAVLikeListPanelScript::Display() {
    BaseUIForm::Display();
    // Empties the list first, so the last showing's rows do not stay while a request runs or when
    // there is nothing to list.
    InitView({});
    currentWork = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    if (auto* o = Child(sceneObject(), "ListDataPanel/TitleTMP"))
        titleTMP = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
    // Raised before the source is chosen, so a late page for an earlier showing is dropped even
    // when this one uses the caller's users.
    const unsigned display = ++m_display;
    // The users its caller hands over, else the first page of who liked the work playing now.
    if (const auto* users = std::any_cast<std::vector<User>>(&UiFormData)) {
        InitView(*users);
        return;
    }
    if (!currentWork || currentWork->workId.empty())
        return;
    WorkAPI::GetWorkListOfLikes(currentWork->workId, 1, kPageSize,
                                {this,
                                 [this, display](const ZAVUserFansResp& page) {
                                     // If showing 1 asks and the form is shown again before the
                                     // answer, display is 1 and m_display is 2, so the old page
                                     // cannot replace the newer list.
                                     if (display != m_display)
                                         return;
                                     std::vector<User> users;
                                     for (const ZAVUserFans& f : page.list) {
                                         User u;
                                         u.userId = f.userId;
                                         u.nickName = f.nickName;
                                         u.headPhoto = f.headPhoto;
                                         u.followStatus = f.followStatus;
                                         users.push_back(std::move(u));
                                     }
                                     InitView(users);
                                 }},
                                {this, [](const std::string& message) {
                                     engine::Log::Info("[LikeList]: the likers did not load: " + message);
                                 }});
}

// Replaces the whole list: the users are copied, the old rows destroyed and both row lists
// cleared, then kitform is copied once per user. Without kitform or content, likeYous still holds
// the users but no rows are made.
void ZAVLikeListPanelScript::InitView(const std::vector<User>& users) {
    likeYous = users;
    for (auto& row : kitformList)
        if (row)
            engine::Destroy(row.get());
    kitformList.clear();
    likeList.clear();
    if (!kitform || !content)
        return;
    for (size_t i = 0; i < likeYous.size(); ++i) {
        engine::SceneObject* row = engine::Instantiate(*kitform, content.get());
        if (!row)
            continue;
        row->SetActive(true);
        // OnRowClick reads this name back as the index into likeYous; the row for the third user
        // is named 2.
        row->SetName(std::to_string(i));
        if (auto* follow = Child(row, "Panel/FollowButton"))
            EventTriggerListener::BindClick(follow, this, [this, r = engine::Ref<engine::SceneObject>(row)] {
                if (r)
                    OnRowClick(r.get());
            });
        auto* cell = row->GetComponent<ZAVLikeListCellScript>();
        if (cell)
            cell->updateUser(likeYous[i]);
        kitformList.emplace_back(row);
        likeList.emplace_back(cell);
    }
}

void ZAVLikeListPanelScript::OnRowClick(engine::SceneObject* row) {
    int index = -1;
    try {
        // stoi throws on a name that does not start with a number or does not fit an int; such a
        // click is ignored.
        index = std::stoi(row->name());
    } catch (const std::exception&) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(likeYous.size()))
        return;
    const User& user = likeYous[static_cast<size_t>(index)];
    // Asks for the opposite of the present state: status 2 is followed, so 2 is passed and the
    // user is unfollowed, while status 0 passes 1 and follows.
    UpdateCell(user, Followed(user) ? 2 : 1, index);
}

void ZAVLikeListPanelScript::Refill(const std::string& userId) {
    for (size_t i = 0; i < likeYous.size() && i < likeList.size(); ++i)
        if (likeYous[i].userId == userId && likeList[i])
            likeList[i]->updateUser(likeYous[i]);
}

void ZAVLikeListPanelScript::UpdateCell(const User& user, int actionType, int) {
    // Copied because user refers into likeYous, which InitView may replace before the answer
    // arrives.
    const std::string id = user.userId;
    // The answer finds its user by id: the rows may have been rebuilt meanwhile.
    auto apply = [this, id](int status) {
        // The loop runs on after a match, so a user listed twice changes in both entries; one no
        // longer listed changes nothing.
        for (User& u : likeYous)
            if (u.userId == id)
                u.followStatus = status;
        Refill(id);
    };
    auto failed =
        OnRequestFailDelegate(this, [](const std::string& message) { ZAVToastPanel::Show(message); });
    // Nothing changes on screen until the server agrees: an unfollow then stores 0 and a follow
    // stores 1. A failure shows its message and leaves the status alone.
    if (actionType == 2)
        QHUserAPI::UnFollowUser(id, {this, [apply](const SimpleUserInfo&) { apply(0); }}, failed);
    else
        QHUserAPI::FollowUser(id, {this, [apply](const SimpleUserInfo&) { apply(1); }}, failed);
}

// The shell.

void LikeListPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
}

void LikeListPanel::Start() {
    if (auto* close = Child(sceneObject(), "CloseButton")) {
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(close);
        button->onClick.Clear();
        button->onClick.Add(this, [this] { CloseAndOpenNewUiForm(PanelName::ZAV_MAIN_MENU_PANEL); });
    }
}

} // namespace vr

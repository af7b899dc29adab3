/*
 * Shows user and work search results as rows built from records. The user list asks the server for
 * a page, drops an answer that a later request has overtaken, and instantiates one row per user,
 * each filled from its record and opening that user's page on a tap. A user row keeps its own copy
 * of the record, since follow and unfollow answers arrive later and must still find the same user
 * there. Refilling a row is allowed: button listeners are cleared before being added, and unset
 * widgets are skipped.
 */
#include "community/ZAVSearchResultOldItems.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/resources/Resources.h"
#include "net/api/QHUserAPI.h"
#include "net/api/SearchAPI.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/TextExtension.h"
#include "widgets/images/ZAVImageManager.h"
#include "widgets/popups/ZAVCommonToastView.h"

#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVSearchResultUserList)
ENGINE_COMPONENT(ZAVSearchResultUserItem)
ENGINE_COMPONENT(ZAVOneRowSearchResultUserItem)
ENGINE_COMPONENT(ZAVSearchResultWorkItem)

namespace {

// A record without an id still gets one, so its row can be told apart.
constexpr const char* kNoUserId = "8888888";

// A text id without a translation is shown as the id itself, so a label is not left blank.
std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

// An empty address shows the built-in default picture; no outside placeholder host is asked.
void LoadPicture(engine::Image* image, const std::string& url) {
    // Rows may leave a picture unassigned, so a null image is accepted and nothing is loaded.
    if (!image)
        return;
    if (url.empty()) {
        image->sprite = engine::Resources::LoadSprite("default_photos");
        return;
    }
    ZAVImageManager::LoadImageToComponent(url, image);
}

// False while nobody is logged in, whatever the id, so CurUser is read only after IsLogin has said
// yes.
bool IsMe(const User& user) {
    return ZAVUserSessionManager::IsLogin() && user.userId == ZAVUserSessionManager::CurUser().userId;
}

} // namespace

// The empty view stays hidden until an answer with no users arrives, so it does not show before a
// search has been made.
void ZAVSearchResultUserList::Start() {
    if (emptyView)
        emptyView->SetActive(false);
}

// Starts over at page 1 with 20 users for the shared keyword. A visitor who is not logged in
// searches with an empty user id.
void ZAVSearchResultUserList::Refresh() {
    LoadData(ZAVUserSessionManager::IsLogin() ? ZAVUserSessionManager::CurUser().userId : "", keyword, 1, 20);
}

void ZAVSearchResultUserList::LoadData(const std::string& userId, const std::string& word, int pageIndex,
                                       int pageSize) {
    // The old rows go before the request is sent, so if it fails the list stays blank with the
    // empty view hidden, and the error goes to the log.
    Clear();
    if (emptyView)
        emptyView->SetActive(false);
    // Each call takes the next number and its callback keeps a copy. If request 1 answers after
    // request 2 was sent, 1 no longer equals m_request and the answer is dropped.
    unsigned request = ++m_request;
    SearchAPI::SearchForUsers(userId, word, pageIndex, pageSize,
                              {this,
                               [this, request](const QHSearchForUsersResult& result) {
                                   if (request == m_request) // an earlier keyword's answer shows nothing
                                       Render(result);
                               }},
                              {this, [](const std::string& message) {
                                   engine::Log::Error("older user search failed: " + message);
                               }});
}

// Detaches each row before destroying it, so Content no longer counts it as a child even if the
// destruction takes effect later. Empty references are skipped.
void ZAVSearchResultUserList::Clear() {
    for (auto& row : _scenodesCell)
        if (row) {
            row->transform().SetParent(nullptr);
            engine::Destroy(row.get());
        }
    _scenodesCell.clear();
}

void ZAVSearchResultUserList::Render(const QHSearchForUsersResult& result) {
    // LoadData has already cleared the list, but Render is public and may be called on its own, so
    // it must not append to rows from an earlier result.
    Clear();
    if (result.users.empty()) {
        if (emptyView)
            emptyView->SetActive(true);
        return;
    }
    if (!UserListItem || !Content)
        return;
    // Rows are named by position, "0" for the first user. If a row cannot be instantiated the loop
    // stops, and the rows made so far stay.
    for (size_t i = 0; i < result.users.size(); ++i) {
        engine::SceneObject* row = engine::Instantiate(*UserListItem, Content.get());
        if (!row)
            return;
        row->SetActive(true);
        row->SetName(std::to_string(i));
        _scenodesCell.emplace_back(row);
        if (auto* item = row->GetComponent<ZAVSearchResultUserItem>())
            item->SetUser(result.users[i], false);
        // Copied because the result is only a reference handed to this call, while the click
        // handler runs much later.
        std::string id = result.users[i].userId;
        if (auto* button = row->GetComponent<engine::Button>()) {
            // The row comes from a template, so listeners it may carry are removed and a tap opens
            // one page.
            button->onClick.Clear();
            button->onClick.Add(this, [id] {
                std::map<std::string, std::any> message{{"UserId", id}};
                UIManager::GetInstance()->Push(
                    std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_PAGE_PANEL, message));
            });
        }
    }
}

// Copies the record first and then reads from the copy, because the click handler and the follow
// callbacks work on User long after the argument is gone. The name is escaped before it is
// shortened to 6, so markup typed into a nickname is shown as text.
void ZAVSearchResultUserItem::SetUser(const vr::User& user, bool) {
    User = user;
    TextExtension::SetTextWithEllipsis(userName.get(), TextExtension::EscapeRichText(User.nickName), 6);
    LoadPicture(userAvatar.get(), User.headPhoto);
    if (User.userId.empty())
        User.userId = kNoUserId;
    if (userId)
        userId->SetText(TextExtension::EscapeRichText("ID:" + User.userCode));
    if (!followBtn)
        return;
    // Nobody can follow themselves, so the button is hidden on the user's own row. When logged
    // out, IsMe is false and the button stays visible, leading to the login below.
    followBtn->sceneObject()->SetActive(!IsMe(User));
    if (auto* button = followBtn->sceneObject()->GetComponent<engine::Button>()) {
        // one listener per row, however often it is filled
        button->onClick.Clear();
        button->onClick.Add(this, [this] {
            // Login is checked at the tap, not when the row is filled, so a row built before
            // logging in follows directly afterwards. Otherwise the search panel is closed first
            // and then the login starts.
            if (ZAVUserSessionManager::IsLogin()) {
                ClickFollowButton(User, followBtn.get());
                return;
            }
            UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_SEARCH_SEARCH_PANEL, false);
            if (auto* umeng = UMeng::Instance())
                umeng->Login();
        });
    }
    // Statuses 1 and 2 both count as followed here. Status 0 offers "follow", status 2 offers
    // "unfollow".
    UpdateFollowButtonState(User.followStatus != 1 && User.followStatus != 2, followBtn.get());
}

// The label is looked up by the child name "Txt"; without that child, or without a Text on it,
// just the background changes.
void ZAVSearchResultUserItem::UpdateFollowButtonState(bool offerFollow, engine::Image* button) {
    if (!button)
        return;
    if (auto* label = button->sceneObject()->transform().Find("Txt"))
        if (auto* text = label->sceneObject().GetComponent<engine::Text>())
            text->SetText(Localised(offerFollow ? "follow" : "unfollow"));
    button->sprite = engine::Resources::LoadSprite(offerFollow ? "LikeListFollowBackground"
                                                               : "LikeListCancelFollowBackground");
}

// Chooses the request from the status held now, and changes status and button only once the server
// has confirmed. A failed request leaves both as they were.
void ZAVSearchResultUserItem::ClickFollowButton(vr::User& user, engine::Image* button) {
    // The id is copied because user is normally this row's User, which SetUser can overwrite
    // before the answer comes.
    std::string id = user.userId;
    engine::Ref<engine::Image> target(button);
    if (user.followStatus == 1 || user.followStatus == 2) {
        QHUserAPI::UnFollowUser(id,
                                {this,
                                 [this, id, target](const SimpleUserInfo&) {
                                     // The row has been refilled with someone else meanwhile, so
                                     // the answer must not change that user's button.
                                     if (User.userId != id)
                                         return;
                                     User.followStatus = 0;
                                     UpdateFollowButtonState(true, target.get());
                                 }},
                                nullptr);
        return;
    }
    QHUserAPI::FollowUser(
        id,
        {this,
         [this, id, target](const SimpleUserInfo&) {
             if (User.userId != id)
                 return;
             User.followStatus = 1;
             UpdateFollowButtonState(false, target.get());
         }},
        {this, [](const std::string& message) { ZAVCommonToastView::ShowToastViewWithText(message); }});
}

// Shows the id itself rather than the user code. The fallback is set before the text, so a record
// without an id reads "8888888".
void ZAVOneRowSearchResultUserItem::SetUser(const vr::User& user, bool show) {
    User = user;
    if (userName)
        userName->SetText(TextExtension::EscapeRichText(User.nickName));
    LoadPicture(userAvatar.get(), User.headPhoto);
    if (User.userId.empty())
        User.userId = kNoUserId;
    if (userId)
        userId->SetText(TextExtension::EscapeRichText(User.userId));
    if (viewLayout)
        viewLayout->SetActive(show);
}

// Escapes the title and topics but not the colour tags added here, so only these tags act as
// markup. Title "Trip" with topics "sea" and "" gives Trip, two spaces and a red #sea.
std::string ZAVSearchResultWorkItem::Description(const RecommendWorkInfo& work) {
    if (work.workTitle.empty())
        return "0";
    std::string text = TextExtension::EscapeRichText(work.workTitle);
    for (const auto& topic : work.topics)
        if (!topic.empty())
            text += "  <color=#FF0602>#" + TextExtension::EscapeRichText(topic) + "</color>";
    return text;
}

// Fills from the stored copy, and can be called again for another work because the click listener
// is replaced, not added to.
void ZAVSearchResultWorkItem::SetUserWork(const RecommendWorkInfo& work, bool) {
    UserWork = work;
    if (viewText)
        viewText->SetText(std::to_string(UserWork.viewNum));
    if (descriptionText)
        descriptionText->SetText(Description(UserWork));
    if (userName)
        userName->SetText(TextExtension::EscapeRichText(UserWork.author.nickName));
    LoadPicture(userAvatar.get(), UserWork.author.headPhoto);
    LoadPicture(coverImage.get(), UserWork.poster);
    if (auto* button = sceneObject()->GetComponent<engine::Button>()) {
        button->onClick.Clear();
        button->onClick.Add(this, [] { engine::Log::Info("older search work row clicked"); });
    }
}

} // namespace vr

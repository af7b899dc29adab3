/*
 * Drives the head of a person page: who is shown, the counters and labels, the buttons and which
 * tabs exist. UserId is set from outside, then LoadData asks the server and ConfigPersonPage lays
 * out the tabs without waiting for the answer. The answer is kept in UserInfo, RefreshUserInfo
 * writes it to the view and RefreshDataHandler passes the id on. IsGuest separates another user's
 * page from the own one and steers nearly every step. As the page can change users while requests
 * are under way, answers compare the id they were asked for with UserId before they touch the
 * view.
 */
#include "community/person/ZAVPersonPageInfoController.h"

#include "community/VESKSigninMainWindow.h"
#include "community/ZAVReportPanel.h"
#include "community/person/PersonPageForms.h"
#include "community/person/ZAVPersonPageModels.h"
#include "community/person/ZAVPersonPageVideoListController.h"
#include "engine/media/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "live/room/LiveFacade.h"
#include "net/api/QHUserAPI.h"
#include "net/records/CountText.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/PageViewAndSegmentViewBinding.h"
#include "widgets/TextExtension.h"
#include "widgets/VESKButton.h"
#include "widgets/ZAVPageViewController.h"
#include "widgets/ZAVSegmentViewController.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVLoadingView.h"

#include <any>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageInfoController)

namespace {

constexpr engine::Color kFollowing{1, 1, 1, 0.1f};
constexpr engine::Color kNotFollowing{1, 0.1f, 0.4f, 1};
constexpr engine::Color kHoverIn{1, 1, 1, 0.2f};
constexpr engine::Color kHoverOutClear{1, 1, 1, 0};
constexpr engine::Color kHoverOutFaint{1, 1, 1, 0.03f};

// A text id without a translation is shown as it is.
std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

// Takes null, so a lookup by name can be passed straight in and a missing object is passed over.
void SetActive(engine::SceneObject* o, bool active) {
    if (o)
        o->SetActive(active);
}

// Forms are pushed by their navigation entry, made (or taken from the cache) first.
void PushForm(const char* path, std::any message) {
    auto model = std::make_shared<NavigationModel>(path, std::move(message));
    auto* ui = UIManager::GetInstance();
    if (ui->CreateUiForm(model))
        ui->Push(model);
}

// List type 0 is the fans list and 1 the list of followed users, as ClickFans and ClickFollows
// pass them. The user goes into the message as a copy, so a later answer on this page does not
// change it.
void PushUserList(int listType, const User& user) {
    PushForm(PanelName::ZAV_PERSON_PAGE_USER_LIST,
             std::map<std::string, std::any>{{"ListType", listType}, {"UserInfo", user}});
}

} // namespace

// Looks the object up by name on each call and keeps nothing. Callers test for null, so a missing
// object costs only its own feature.
engine::SceneObject* ZAVPersonPageInfoController::Obj(const char* name) const {
    return sceneObject()->FindDescendant(name);
}

engine::Text* ZAVPersonPageInfoController::Label(const char* name) const {
    auto* o = Obj(name);
    return o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// An empty UserId counts as a guest page, even when the session's own id is empty too; otherwise
// the two would compare equal and the page would pass for the own one.
bool ZAVPersonPageInfoController::IsGuest() const {
    return ZAVUserSessionManager::CurUser().userId != UserId || UserId.empty();
}

// Tells whether UserInfo belongs to the user now asked for. Between a change of UserId and its
// answer, UserInfo still holds the previous user; the ids differ then, and the click handlers that
// ask here do nothing.
bool ZAVPersonPageInfoController::HasShownUser() const {
    return m_hasAnswer && UserInfo.user && UserInfo.user->userId == UserId;
}

void ZAVPersonPageInfoController::Awake() {
    for (auto& list : VideoListControllers)
        if (list)
            list->LinkHeader(this);
}

void ZAVPersonPageInfoController::ClickHead() {
    const User* user = HasShownUser() ? UserInfo.user.get() : nullptr;
    // An empty live id means there is no room to open.
    if (!user || user->live.liveId.empty())
        return;
    // Not from inside a live scene: a second one is not opened on top of it.
    if (auto* live = LiveFacade::GetInstance(); live && !live->isInLiveScene)
        live->OpenLiveScene(user->live, LiveOpenPath::home);
}

// Ties a named child to a member function. A name that is not found binds nothing.
void ZAVPersonPageInfoController::Bind(const char* name, void (ZAVPersonPageInfoController::*action)()) {
    if (auto* o = Obj(name))
        EventTriggerListener::BindClick(o, this, [this, action] { (this->*action)(); });
}

// The colour on entering is the same for all; the resting colour differs by button, so the caller
// gives it. It has to match what OnEnable sets for that button.
void ZAVPersonPageInfoController::Hover(const char* name, engine::Color exit) {
    auto* o = Obj(name);
    if (!o)
        return;
    auto* listener = EventTriggerListener::Get(o);
    listener->onEnter = [](engine::SceneObject* s) {
        if (auto* image = s->GetComponent<engine::Image>())
            image->color = kHoverIn;
    };
    listener->onExit = [exit](engine::SceneObject* s) {
        if (auto* image = s->GetComponent<engine::Image>())
            image->color = exit;
    };
}

void ZAVPersonPageInfoController::Start() {
    // Uses the button's own onClick, unlike the other buttons here, which go through
    // EventTriggerListener.
    if (auto* o = Obj("FollowButton"))
        if (auto* b = o->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { ClickFollow(); });
    Bind("BlackListObj", &ZAVPersonPageInfoController::ClickBlock);
    Bind("FansObj", &ZAVPersonPageInfoController::ClickFans);
    Bind("FollowObj", &ZAVPersonPageInfoController::ClickFollows);
    Bind("EditorObj", &ZAVPersonPageInfoController::ClickEditor);
    Bind("ReportObj", &ZAVPersonPageInfoController::ClickReport);
    Bind("HeadClickArea", &ZAVPersonPageInfoController::ClickHead);
    if (auto* o = Obj("MessageObj"))
        EventTriggerListener::BindClick(o, this,
                                        [] { PushForm(PanelName::ZAV_PERSON_PAGE_MESSAGE_LIST, {}); });
    // UserId is read at the moment of the click, not when the handler is bound, so the settings
    // page gets the user shown then.
    if (auto* o = Obj("SettingObj"))
        EventTriggerListener::BindClick(
            o, this, [this] { PushForm(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL, UserId); });
    if (auto* o = Obj("PublishButtonObjc"))
        EventTriggerListener::BindClick(o, this, [] {
            auto* ui = UIManager::GetInstance();
            if (auto* form = ui->CreateUiForm(PanelName::ZAV_RCROWD))
                ui->Push(form);
        });
    if (auto* o = Obj("signinBtn"))
        EventTriggerListener::BindClick(o, this, [] { VESKSigninMainWindow::ShowWindow(false); });
    for (const char* name : {"LikeObj", "FansObj", "FollowObj", "BlackListObj", "ReportObj"})
        Hover(name, kHoverOutClear);
    for (const char* name : {"MessageObj", "EditorObj", "SettingObj", "cloudBtn"})
        Hover(name, kHoverOutFaint);
    for (const char* name : {"PublishOrFollowObj", "PublishButtonObjc"})
        if (auto* o = Obj(name)) {
            auto* listener = EventTriggerListener::Get(o);
            // These two grow by 2 percent under the pointer and leave the colour alone, since
            // ShowFollowState uses the background of PublishOrFollowObj to show the follow state.
            listener->onEnter = [](engine::SceneObject* s) {
                engine::Tweens::Scale(s->transform(), engine::Vec3{1.02f, 1.02f, 1}, 0.2);
            };
            listener->onExit = [](engine::SceneObject* s) {
                engine::Tweens::Scale(s->transform(), engine::Vec3{1, 1, 1}, 0.2);
            };
        }
}

// Puts the page back to its resting look each time it is enabled, so a hover colour from the last
// visit does not stay behind.
void ZAVPersonPageInfoController::OnEnable() {
    for (const char* name : {"LikeObj", "FansObj", "FollowObj", "BlackListObj", "ReportObj"})
        if (auto* o = Obj(name))
            if (auto* image = o->GetComponent<engine::Image>())
                image->color = kHoverOutClear;
    for (const char* name : {"MessageObj", "EditorObj", "SettingObj"})
        if (auto* o = Obj(name))
            if (auto* image = o->GetComponent<engine::Image>())
                image->color = kHoverOutFaint;
    // Hidden until RefreshUserInfo knows from the answer whether this user is live.
    SetActive(Obj("LiveStatus"), false);
    // ClickFollow switches the button off until its answer comes; a page that is shown again
    // starts with it on, even if that answer is still out.
    SetFollowInteractable(true);
}

void ZAVPersonPageInfoController::OnDisable() {
    HideUI.Invoke();
}

void ZAVPersonPageInfoController::RefreshView() {
    LoadData();
    ConfigPersonPage();
}

// Asks for the user in UserId. The id, the guest state and a running number are fixed at this
// moment and captured, so the answer can be checked against what the page wants when it arrives.
void ZAVPersonPageInfoController::LoadData() {
    if (LoadingView)
        LoadingView->Show();
    // Makes each earlier request out of date. With two requests for the same user the ids are
    // equal, and only this number tells the older answer from the newer.
    int request = ++m_request;
    std::string id = UserId;
    bool guest = IsGuest();
    OnRequestSuccessDelegate<UserResult> success{this, [this, request, id, guest](const UserResult& answer) {
                                                     // a later display asked for someone else, or asked again
                                                     if (request != m_request || id != UserId)
                                                         return;
                                                     if (LoadingView)
                                                         LoadingView->Hide();
                                                     UserInfo = answer;
                                                     UserInfo.user.emplace();
                                                     m_hasAnswer = true;
                                                     // Must be set before RefreshUserInfo, which draws
                                                     // the follow button from it.
                                                     isFollowUser = UserInfo.user->followStatus == 1;
                                                     RefreshUserInfo();
                                                     // Only for a logged-in session. On another user's
                                                     // page it gets null, so that user's data is not
                                                     // passed on as the session's own.
                                                     if (ZAVUserSessionManager::IsLogin())
                                                         ZAVUserSessionManager::OpenMemberUpdateUserInfo(
                                                             guest ? nullptr : UserInfo.user.get());
                                                 }};
    if (guest)
        ZAVPersonPageModel::GetPersonalUserInfoGuest(id, std::move(success), nullptr);
    else
        ZAVPersonPageModel::GetPersonalUserInfoHost(id, std::move(success), nullptr);
}

// Lays out the tabs: works and likes for a guest, with collections and albums added on the own
// page. It needs only UserId, not the answer, so it can run right after LoadData.
void ZAVPersonPageInfoController::ConfigPersonPage() {
    bool guest = IsGuest();
    std::vector<std::string> ids =
        guest ? std::vector<std::string>{"person_page_work_tab", "person_page_like_tab"}
              : std::vector<std::string>{"person_page_work_tab", "person_page_like_tab",
                                         "person_page_collect_tab", "person_page_album_tab"};
    // The own page opens on its fourth tab, the albums, the first time only; after that the flag
    // is off and the tab is left as it was.
    if (!guest && isFirstOpenNoGuestPage && PageViewAndSegmentViewBinding_) {
        PageViewAndSegmentViewBinding_->SetCurrentIndex(3);
        isFirstOpenNoGuestPage = false;
    }
    SetActive(Obj("cloudBtn"), false);
    SetActive(Obj("MorePublishButtonObjc"), !guest);
    SetActive(Obj("GuestOtherButtonContainerObjc"), guest);
    std::vector<std::string> titles;
    for (const auto& id : ids)
        titles.push_back(Localised(id));
    // Pages without a title are switched off. For a guest there are two titles, so pages 0 and 1
    // stay on and those from 2 up go off.
    if (PageViewControllerObjc)
        for (size_t i = 0; i < PageViewControllerObjc->PagesList.size(); ++i)
            SetActive(PageViewControllerObjc->PagesList[i].get(), i < titles.size());
    if (SegmentViewControllerObjc)
        SegmentViewControllerObjc->SetSegmentTitleLists(std::move(titles));
    if (PageViewAndSegmentViewBinding_) {
        // The index may come from a page with more tabs: after the own page stood on tab 3, a
        // guest page has only 2, and 3 >= 2 sends it back to tab 0.
        if (PageViewAndSegmentViewBinding_->CurrentIndex >= static_cast<int>(ids.size()))
            PageViewAndSegmentViewBinding_->SetCurrentIndex(0);
        PageViewAndSegmentViewBinding_->JumpLastIndexTab();
    }
}

// The label names what a tap will do, not the present state: a followed user gets the unfollow
// text on a faint background, others the follow text on the strong colour.
void ZAVPersonPageInfoController::ShowFollowState(bool following) {
    if (auto* t = Label("PublishOrFollowButtonText"))
        t->SetText(Localised(following ? "unfollow" : "follow"));
    if (auto* o = Obj("PublishOrFollowObj"))
        if (auto* image = o->GetComponent<engine::Image>())
            image->color = following ? kFollowing : kNotFollowing;
}

void ZAVPersonPageInfoController::SetFollowInteractable(bool interactable) {
    if (auto* o = Obj("FollowButton"))
        if (auto* b = o->GetComponent<VESKButton>())
            b->SetIsCanInteractable(interactable);
}

// Writes the whole answer to the view. UserInfo.user must be set, as it is read without a test;
// LoadData calls this only after storing an answer.
void ZAVPersonPageInfoController::RefreshUserInfo() {
    const User& user = *UserInfo.user;
    bool guest = IsGuest();
    SetActive(Obj("signinBtn"), !guest);
    // The anchor is tested first because a user may come without one.
    SetActive(Obj("LiveStatus"), user.live.anchor && user.live.anchor->isOnLive == 1);
    SetActive(Obj("FuncContainerObjc"), !guest);
    // The lists get the id before RefreshDataHandler fires at the end, so whoever reacts to that
    // finds them on the new user.
    for (auto& list : VideoListControllers)
        if (list)
            list->CurrentUserId = user.userId;
    SetActive(Obj("FollowButtonObjc"), guest);
    SetActive(Obj("PublishButtonObjc"), !guest);
    if (guest)
        ShowFollowState(isFollowUser);
    if (auto* o = Obj("SexImage")) {
        // Only 2 and 3 have an icon; with any other gender the object is hidden rather than left
        // with the icon of the user before.
        const char* sprite = user.gender == 2   ? "Sprites/Common/sex-man"
                             : user.gender == 3 ? "Sprites/Common/sex-women"
                                                : nullptr;
        o->SetActive(sprite != nullptr);
        if (auto* image = o->GetComponent<engine::Image>(); image && sprite)
            image->sprite = engine::Resources::LoadSprite(sprite);
    }
    // Status 0 offers blocking and everything else offers unblocking. ClickBlock is stricter and
    // acts on 0 and -1 only.
    if (guest)
        if (auto* t = Label("BlackText"))
            t->SetText(Localised(UserInfo.socialConnections.status == "0" ? "person_page_block" : "unblock"));
    SetActive(Obj("TipObj"), user.SystemMsgNum > 0);
    if (auto* t = Label("TipText"))
        t->SetText(CountText(user.SystemMsgNum, kUserCountUnit));
    if (auto* o = Obj("HeadImage"))
        if (auto* raw = o->GetComponent<engine::RawImage>())
            NetTexture::Create(raw, ZAVCommonImageUnit::GetHeadImageUrl(
                                        user.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    if (auto* t = Label("LikeCount"))
        t->SetText(user.GetLikeNum());
    if (auto* t = Label("FansCount"))
        t->SetText(user.GetFansNum());
    if (auto* t = Label("AttentionCount"))
        t->SetText(user.GetFollowNum());
    bool chinese = LauguageMgr::GetInstance().CurrentType() == LanguageType::zh_CN;
    // The length limit depends on the interface language, not on the name: 10 for Chinese and 12
    // for the others.
    TextExtension::SetTextWithEllipsis(Label("UserNameText"), user.nickName, chinese ? 10 : 12);
    TextExtension::SetTextWithEllipsis(Label("UserIdText"), "ID: " + user.userCode, 20);
    TextExtension::SetTextWithEllipsis(Label("AuthenticationText"), std::to_string(user.titleType), 12);
    // An empty introduction is replaced by a default text, with one wording for guests and another
    // for the owner.
    if (user.intro.empty())
        TextExtension::SetTextWithEllipsis(
            Label("ExplainText"),
            Localised(guest ? "vesk_person_intro_gust_default" : "vesk_person_intro_host_default"), 50);
    else
        TextExtension::SetTextWithEllipsis(Label("ExplainText"), user.intro, 70);
    // Last on purpose: listeners run when the labels, the buttons and the ids of the lists already
    // fit this user.
    RefreshDataHandler.Invoke(user.userId);
}

void ZAVPersonPageInfoController::ClickFollow() {
    auto* o = Obj("FollowButton");
    auto* button = o ? o->GetComponent<VESKButton>() : nullptr;
    // Also returns while an earlier tap is waiting for its answer, as the button is switched off
    // for that time.
    if (!IsGuest() || !button || !button->IsCanInteractable() || UserId.empty())
        return;
    SetFollowInteractable(false);
    // The answer belongs to the user tapped, whoever the page shows by the time it arrives.
    std::string id = UserId;
    // The direction is fixed at the tap. The handler works out the new state from it, not from
    // isFollowUser, which a reload may have changed meanwhile.
    bool unfollow = isFollowUser;
    // A shared copy keeps this work alive and makes the handler update the right one, even if
    // WorkInfo has been replaced by then.
    std::shared_ptr<VidroVideoItemInfo> work = WorkInfo;
    OnRequestSuccessDelegate<SimpleUserInfo> success{this,
                                                     [this, id, unfollow, work](const SimpleUserInfo& info) {
                                                         // Comes before the id check, so the button is
                                                         // switched on again even when the page has moved on
                                                         // to another user.
                                                         SetFollowInteractable(true);
                                                         // Also before the id check: the work's author was
                                                         // followed or unfollowed no matter which user the
                                                         // page shows now. Works by someone else are left
                                                         // alone.
                                                         if (work && work->author.userId == id)
                                                             work->author.followStatus = unfollow ? 0 : 1;
                                                         if (id != UserId)
                                                             return;
                                                         isFollowUser = !unfollow;
                                                         // Keeps the stored user in step with isFollowUser,
                                                         // so a page that gets this user handed over sees the
                                                         // new state.
                                                         if (UserInfo.user && UserInfo.user->userId == id)
                                                             UserInfo.user->followStatus = unfollow ? 0 : 1;
                                                         ShowFollowState(isFollowUser);
                                                         if (auto* t = Label("FansCount"))
                                                             t->SetText(std::to_string(info.fanNum));
                                                     }};
    // The view was not changed ahead of the answer, so there is nothing to undo: show the message
    // and allow another tap.
    OnRequestFailDelegate failure{this, [this](const std::string& message) {
                                      ZAVCommonToastPanel::Show(message, false);
                                      SetFollowInteractable(true);
                                  }};
    if (unfollow)
        QHUserAPI::UnFollowUser(id, std::move(success), std::move(failure));
    else
        QHUserAPI::FollowUser(id, std::move(success), std::move(failure));
}

// Blocks or unblocks the shown user, depending on the status from the server. Label and status
// change only when the request succeeds; a failure leaves both as they were.
void ZAVPersonPageInfoController::ClickBlock() {
    if (!HasShownUser() || !IsGuest())
        return;
    std::string id = UserId;
    const std::string status = UserInfo.socialConnections.status;
    bool block = status == "0";
    // Status 0 means not blocked and -1 blocked by this user's choice here; with any other value
    // the tap does nothing.
    if (!block && status != "-1")
        return;
    OnRequestSuccessDelegate<QHEmptyBody> success{
        this, [this, id, block](const QHEmptyBody&) {
            // The user has changed since the tap, and the stored status now belongs to someone
            // else.
            if (id != UserId)
                return;
            // Stored as well as shown, so the next tap goes the other way: after blocking, 0 has
            // become -1 and the tap unblocks.
            UserInfo.socialConnections.status = block ? "-1" : "0";
            if (auto* t = Label("BlackText"))
                t->SetText(Localised(block ? "unblock" : "person_page_block"));
        }};
    if (block)
        QHUserAPI::BlockUser(id, std::move(success), nullptr);
    else
        QHUserAPI::UnBlockUser(id, std::move(success), nullptr);
}

void ZAVPersonPageInfoController::ClickFans() {
    if (HasShownUser())
        PushUserList(0, *UserInfo.user);
}

void ZAVPersonPageInfoController::ClickFollows() {
    if (HasShownUser())
        PushUserList(1, *UserInfo.user);
}

// Own page only, and only with its answer in, since the editor's message carries the user.
void ZAVPersonPageInfoController::ClickEditor() {
    if (!HasShownUser() || IsGuest())
        return;
    auto* ui = UIManager::GetInstance();
    auto model = std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_PAGE_EDITOR, *UserInfo.user);
    // The form is made before it is pushed, which gives a chance to prepare it. If it could not be
    // made or is of another type, nothing is pushed.
    if (auto* form = dynamic_cast<ZAVPersonPageEditorPanel*>(ui->CreateUiForm(model))) {
        // Drops a default avatar that was chosen on an earlier visit and not saved. With this id
        // empty, Configure shows the stored head photo and OnConfirm sends no new one.
        form->AvatarFileurl.clear();
        ui->Push(model);
    }
}

void ZAVPersonPageInfoController::ClickReport() {
    // Reporting needs another user's page with its answer in; on the own page the tap does
    // nothing.
    if (!HasShownUser() || !IsGuest())
        return;
    std::string id = UserInfo.user->userId;
    ZAVReportPanel::Open([&id](ZAVReportPanel& form) {
        form.reportT = ReportType::User;
        form.UserId = id;
    });
}

} // namespace vr

/*
 * Searches for a keyword and shows the answers in three tabs: everything, users and works. A new
 * search empties the tabs, raises a search number and sends the requests; answers carrying an
 * older number are dropped. Scrolling a tab near its end asks for its next page, one request at a
 * time, and the rows already there are refilled rather than rebuilt. The first user found also
 * appears on a card above the first tab, and card and user rows tell each other about follow
 * changes through two events.
 */
#include "community/ZAVSearchResultPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/TextExtension.h"
#include "widgets/VESKPageViewController.h"
#include "widgets/ZAVAnimationManager.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/input/ZAVInputFieldHander.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vr {

ENGINE_COMPONENT(ZAVSearchResultUserItemCell)
ENGINE_COMPONENT(ZAVSearchResultWorkItemCell)
ENGINE_COMPONENT(ZAVSearchResultPanel)

namespace {

// Two names keep the directions apart: a sender does not hear its own event, and neither handler
// sends one on, so a change cannot circle.
constexpr const char* kFollowEvent = "search_result_follow";    // the card told the cells
constexpr const char* kFollowEventB = "search_result_follow_b"; // a cell told the card
// The hex channels are divided by 255 to fit the 0 to 1 range: 0x22 is 34 and gives about 0.13,
// 0x6D is 109 and gives about 0.43.
constexpr engine::Color kPink{1.f, 0x22 / 255.f, 0x6D / 255.f, 1.f};
constexpr engine::Color kFollowed{1, 1, 1, 0.2f};

// Falls back to the id when the language table has no text for it.
std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

// Gives label and background the same state in one place. Either may be null, and a caller can
// pass its own colour for the state that is not followed.
void FollowLook(engine::Image* background, engine::Text* label, bool followed,
                engine::Color unfollowed = kPink) {
    if (label)
        label->SetText(Localised(followed ? "followed" : "follow"));
    if (background)
        background->color = followed ? kFollowed : unfollowed;
}

// Checks the login first, so when logged out no user counts as oneself and the follow buttons stay
// visible.
bool IsMe(const User& user) {
    return ZAVUserSessionManager::IsLogin() && user.userId == ZAVUserSessionManager::CurUser().userId;
}

// The anchor record may be absent, which counts as not live; it is tested before isOnLive is read.
bool OnLive(const User& user) {
    return user.live.anchor.get() && user.live.anchor->isOnLive == 1;
}

// Puts the default picture in first, so a reused row does not keep the previous user's face while
// the new one loads, or when there is no address.
void LoadHead(engine::RawImage* image, const std::string& photo, ZAVCommonImageUnit::ImageSizeEnum size) {
    if (!image)
        return;
    image->texture = engine::Resources::LoadTexture("default_photos");
    std::string url = ZAVCommonImageUnit::GetHeadImageUrl(photo, size);
    if (!url.empty())
        NetTexture::Create(image, url);
}

// The map values are std::any, so the id travels as a std::string and has to be read back as
// exactly that type.
void OpenPersonPage(const std::string& userId) {
    std::map<std::string, std::any> message{{"UserId", userId}};
    UIManager::GetInstance()->Push(
        std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_PAGE_PANEL, message));
}

// Followed or not, as the server said: the answer is applied to the user it was for.
void ToggleFollow(const User& user, engine::Object* owner, std::function<void(bool followed)> done,
                  std::function<void(const std::string&)> failed) {
    // Read once, before the request. The answer then reports the opposite of this value, even if
    // the record has been changed or replaced while the request ran; the callbacks keep no
    // reference to user. Only status 1 means followed here.
    bool followed = user.followStatus == 1;
    OnRequestSuccessDelegate<SimpleUserInfo> ok{owner,
                                                [done, followed](const SimpleUserInfo&) { done(!followed); }};
    OnRequestFailDelegate fail{owner, [failed](const std::string& message) { failed(message); }};
    if (followed)
        QHUserAPI::UnFollowUser(user.userId, std::move(ok), std::move(fail));
    else
        QHUserAPI::FollowUser(user.userId, std::move(ok), std::move(fail));
}

// Detaching comes before destroying because the loop ends on the child count: the count drops at
// once, even if the object itself is destroyed later.
void Clear(engine::SceneObject* grid) {
    if (!grid)
        return;
    while (grid->transform().childCount() > 0) {
        engine::Transform* child = grid->transform().GetChild(0);
        child->SetParent(nullptr);
        engine::Destroy(&child->sceneObject());
    }
}

// Makes the grid hold n rows of the template, in order, named "0", "1", ...
std::vector<engine::SceneObject*> Rows(engine::SceneObject* grid, const char* templatePath, size_t n) {
    // Returns pointers to rows the grid owns. Without a grid or template the result is empty, so
    // callers simply loop over nothing.
    std::vector<engine::SceneObject*> rows;
    auto cellTemplate = engine::Resources::LoadTemplate(templatePath);
    if (!grid || !cellTemplate)
        return rows;
    auto& t = grid->transform();
    // Surplus rows go from the end, so the rows that stay keep their positions. Going from 40 rows
    // to 20 removes 39 down to 20.
    while (t.childCount() > n) {
        engine::Transform* last = t.GetChild(t.childCount() - 1);
        last->SetParent(nullptr);
        engine::Destroy(&last->sceneObject());
    }
    // Adds just the missing rows: with 20 present and 40 wanted, 20 are made and the first 20 are
    // reused. Cells must therefore cope with being set up and filled again.
    while (t.childCount() < n)
        engine::Instantiate(cellTemplate, grid);
    for (size_t i = 0; i < n; ++i) {
        auto& row = t.GetChild(i)->sceneObject();
        row.SetName(std::to_string(i));
        rows.push_back(&row);
    }
    return rows;
}

// A linear search, enough for the short id lists it is used on.
bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

void ZAVSearchResultUserItemCell::Describe(engine::TypeBuilder<ZAVSearchResultUserItemCell>& b) {
    using C = ZAVSearchResultUserItemCell;
    b.Field("head", &C::head)
        .Field("nickName", &C::nickName)
        .Field("userCode", &C::userCode)
        .Field("followButton", &C::followButton)
        .Field("followBackground", &C::followBackground)
        .Field("followLabel", &C::followLabel)
        .Field("liveBadge", &C::liveBadge);
}

// Runs once per cell. ShowUsers calls it for each row on each page, and without the guard a row
// reused for a second page would have two listeners and open the person page twice on one tap.
void ZAVSearchResultUserItemCell::Init() {
    if (m_initialised)
        return;
    m_initialised = true;
    EventDispatcher::Instance().addEventListener(kFollowEvent, this,
                                                 &ZAVSearchResultUserItemCell::OnFollowChanged);
    // The listeners read user at the tap, not now, so they stay right when the row is filled with
    // another user.
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] {
            OpenPersonPage(user.userId);
            EventDotManager::main().Dot(EventDot::searchResult, {DotKey});
        });
    if (followButton) {
        followButton->onClick.Add(this, [this] {
            OnClickFollow();
            EventDotManager::main().Dot(EventDot::searchResult, {DotKey});
        });
        SearchHover::On(followButton->sceneObject());
    }
    SearchHover::Tint(sceneObject());
}

// A row can be disabled while scaled or under the pointer. Resetting both keeps it from coming
// back in that look.
void ZAVSearchResultUserItemCell::OnEnable() {
    sceneObject()->transform().SetLocalScale({1, 1, 1});
    if (auto* hover = sceneObject()->GetComponent<SearchHover>())
        hover->OnPointerExit({});
}

// Can be called any number of times; what depends on the user is set anew, including hiding the
// follow button on one's own row. Texts are escaped before they are shortened, to 18 for the code
// and 6 for the name.
void ZAVSearchResultUserItemCell::UpdateItemWithUser(const User& shown) {
    user = shown;
    if (followButton)
        followButton->sceneObject()->SetActive(!IsMe(user));
    TextExtension::SetTextWithEllipsis(userCode.get(), TextExtension::EscapeRichText("ID: " + user.userCode),
                                       18);
    TextExtension::SetTextWithEllipsis(nickName.get(), TextExtension::EscapeRichText(user.nickName), 6);
    LoadHead(head.get(), user.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::MID);
    FollowLook(followBackground.get(), followLabel.get(), user.followStatus == 1);
    if (liveBadge)
        liveBadge->SetActive(OnLive(user));
}

// Nothing changes at the tap; row, status and card follow the server's confirmation. On failure
// the row stays as it is and the message is shown in a tip.
void ZAVSearchResultUserItemCell::OnClickFollow() {
    // A copy, because a later page can refill this row before the answer arrives.
    std::string id = user.userId;
    ToggleFollow(
        user, this,
        [this, id](bool followed) {
            if (user.userId != id)
                return; // the row shows someone else by now
            user.followStatus = followed ? 1 : 0;
            FollowLook(followBackground.get(), followLabel.get(), followed);
            // Sent after the row's own state is set. The card listens for this name and takes the
            // change if it shows the same user.
            EventDispatcher::Instance().dispatchEvent(
                kFollowEventB, std::pair<std::string, std::string>{id, followed ? "1" : "0"});
        },
        [](const std::string& message) { ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false); });
}

void ZAVSearchResultUserItemCell::OnFollowChanged(const std::any& argument) {
    // The pointer form of any_cast gives null for another type instead of throwing. Senders must
    // pass a pair of std::string; a pair of character pointers would be ignored.
    auto* change = std::any_cast<std::pair<std::string, std::string>>(&argument);
    if (!change || change->first != user.userId)
        return;
    // Anything but "0" counts as followed; the senders here use "1" and "0".
    bool followed = change->second != "0";
    user.followStatus = followed ? 1 : 0;
    FollowLook(followBackground.get(), followLabel.get(), followed, {1, 0.1f, 0.3f, 1});
}

void ZAVSearchResultWorkItemCell::Describe(engine::TypeBuilder<ZAVSearchResultWorkItemCell>& b) {
    using C = ZAVSearchResultWorkItemCell;
    b.Field("cover", &C::cover)
        .Field("authorHead", &C::authorHead)
        .Field("authorName", &C::authorName)
        .Field("title", &C::title)
        .Field("playCount", &C::playCount)
        .Field("tagLabel", &C::tagLabel);
}

// Guarded like the user cell's, since ShowWorks calls it again for reused rows. The tag handler is
// looked up at the tap, so it may be assigned after this call.
void ZAVSearchResultWorkItemCell::Init() {
    if (m_initialised)
        return;
    m_initialised = true;
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnClickWorkItemCell(); });
    SearchHover::Tint(sceneObject());
    if (tagLabel)
        tagLabel->onClick.Add(this, [this] {
            // The tag is taken from the text shown on the label, so what the user sees is what
            // gets searched.
            auto* label = tagLabel->sceneObject()->GetComponentInChildren<engine::Text>(true);
            if (label && OnClickTagHandler)
                OnClickTagHandler(label->text());
        });
}

void ZAVSearchResultWorkItemCell::UpdateItemWithWork(
    const RecommendWorkInfo& shown, std::shared_ptr<const std::vector<RecommendWorkInfo>> tab, int at) {
    // The cell keeps its own work for display but shares the tab's list with the other cells. The
    // index must be the work's place in that list, because a tap starts playback there.
    work = shown;
    list = std::move(tab);
    index = at;
    if (tagLabel)
        tagLabel->sceneObject()->SetActive(false);
    // Cover and author picture are handled alike: the default first, so a reused row drops its old
    // picture, then the download if there is an address.
    for (auto [image, url] :
         {std::pair{cover.get(), work.poster}, std::pair{authorHead.get(), work.author.headPhoto}}) {
        if (!image)
            continue;
        image->texture = engine::Resources::LoadTexture("default_photos");
        std::string address = ZAVCommonImageUnit::GetImageUrl(url, ZAVCommonImageUnit::ImageSizeEnum::SMALL);
        if (!address.empty())
            NetTexture::Create(image, address);
    }
    TextExtension::SetTextWithEllipsis(authorName.get(), TextExtension::EscapeRichText(work.author.nickName),
                                       12);
    // Only the first topic is added, without a space: title "Trip" with topics "sea" and "sun"
    // reads Trip#sea.
    std::string text = work.workTitle;
    if (!work.topics.empty())
        text += "#" + work.topics.front();
    // Chinese characters are wider than Latin letters, so fewer of them fit in the title.
    int count = LauguageMgr::GetInstance().CurrentType() == LanguageType::zh_CN ? 26 : 45;
    TextExtension::SetTextWithEllipsis(title.get(), TextExtension::EscapeRichText(text), count);
    if (playCount)
        playCount->SetText(work.GetViewNum());
}

// Plays the whole tab, starting with the tapped work, so the user can move on to the other
// results. A cell that has not been filled, or has an empty list, does nothing.
void ZAVSearchResultWorkItemCell::OnClickWorkItemCell() {
    if (!list || list->empty())
        return;
    auto& lists = MainVideoPlayListController::GetInstance();
    // Entries of an earlier search go first; left in place, they would shift the positions and
    // index would point at another video.
    lists.RemoveSearchUserWorkVidroVideo();
    std::vector<MainVideoPlayListController::Entry> entries;
    // One entry per work in the same order, so the cell's index is valid for the play list too.
    for (const auto& w : *list)
        entries.push_back(
            std::make_shared<VidroVideoItemInfo>(w, engine::video::PathKind::AbsolutePathOrUrl));
    lists.AddSearchUserWorkVidroVideo(entries);
    lists.SwitchPlayList(
        PlayingListType::search, index,
        [] {
            // The pop-in grows a pop-up to one and a half times its layout; the feed's menu bar is laid out
            // for the whole screen, so it grows to its own size (else it stays cut at both sides, also at
            // every later showing).
            auto* ui = UIManager::GetInstance();
            if (auto* menu = ui->CreateUiForm(PanelName::ZAV_MAIN_MENU_PANEL)) {
                ui->Push(menu);
                ZAVAnimationManager::Instance().SetPushAnimationWithScale(menu->transform(), {1, 1, 1});
            }
        },
        true, false);
    EventDotManager::main().Dot(EventDot::searchResult, {DotKey});
}

// The form's and the input box's fields go into the same builder as the panel's own, so their
// names must not clash.
void ZAVSearchResultPanel::Describe(engine::TypeBuilder<ZAVSearchResultPanel>& b) {
    using C = ZAVSearchResultPanel;
    DescribeForm(b);
    SearchInputBox::Describe(b);
    b.Field("searchButton", &C::searchButton)
        .Field("voiceButton", &C::voiceButton)
        .Field("micIcon", &C::micIcon)
        .Field("voicePanel", &C::voicePanel)
        .Field("closeButton", &C::closeButton)
        .Field("moreButton", &C::moreButton)
        .Field("pageView", &C::pageView)
        .Field("allGrid", &C::allGrid)
        .Field("userGrid", &C::userGrid)
        .Field("workGrid", &C::workGrid)
        .Field("allScroll", &C::allScroll)
        .Field("userScroll", &C::userScroll)
        .Field("workScroll", &C::workScroll)
        .Field("allLoading", &C::allLoading)
        .Field("userLoading", &C::userLoading)
        .Field("workLoading", &C::workLoading)
        .Field("allContainer", &C::allContainer)
        .Field("card", &C::card)
        .Field("cardHead", &C::cardHead)
        .Field("cardHeadButton", &C::cardHeadButton)
        .Field("cardName", &C::cardName)
        .Field("cardCode", &C::cardCode)
        .Field("cardFollowButton", &C::cardFollowButton)
        .Field("cardFollowBackground", &C::cardFollowBackground)
        .Field("cardFollowLabel", &C::cardFollowLabel)
        .Field("cardLiveBadge", &C::cardLiveBadge);
}

// Returns null if the form cannot be created or is of another type. The search runs on the full
// keyword, not on the box's shortened text: 40 characters are searched whole although the box
// shows 35.
ZAVSearchResultPanel* ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword(const std::string& keyword,
                                                                             bool loading) {
    auto* ui = UIManager::GetInstance();
    auto* form = dynamic_cast<ZAVSearchResultPanel*>(ui->CreateUiForm(PanelName::SEARCH_RESULT));
    if (!form)
        return nullptr;
    // Set before Push, so that Display finds the keyword and knows whether to search. With loading
    // false the form opens without sending a request.
    form->SearchText = keyword;
    form->IsCanLoadData = loading;
    form->box.SetText(keyword); // the box keeps its first 35 characters
    ui->Push(form);
    return form;
}

void ZAVSearchResultPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVSearchResultPanel::Start() {
    // The card is filled again after each page switch, whichever page was reached.
    if (pageView)
        pageView->SwitchSuccessHandler = {this, [this](int) { RefreshAllUserAreaWithUser(); }};
    if (searchButton)
        searchButton->onClick.Add(this, [this] { OnClickSearchButton(); });
    if (voiceButton)
        voiceButton->onClick.Add(this, [this] {
            // One button both starts and stops recording; the send button is recoloured afterwards
            // because the box's state has changed.
            if (box.recording())
                box.StopRecordVoice();
            else
                box.StartRecordVoice();
            ChangeSendButtonBg();
        });
    if (micIcon)
        micIcon->onClick.Add(this, [this] { OnClickVoiceMicIcon(); });
    // the voice panel opens from the microphone icon
    if (voicePanel)
        voicePanel->transform().SetLocalScale({1, 0, 1});
    if (cardFollowButton)
        cardFollowButton->onClick.Add(this, [this] { OnClickFollowBtn(); });
    // Looks up the first user at the tap, so it opens whoever the card shows then, and does
    // nothing while there are no users.
    if (cardHeadButton)
        cardHeadButton->onClick.Add(this, [this] {
            if (!_userTabModel.users.empty())
                OpenPersonPage(_userTabModel.users.front().userId);
        });
    if (moreButton)
        moreButton->onClick.Add(this, [this] {
            if (pageView)
                pageView->JumpPageWithIndex(1);
        });
    if (closeButton)
        closeButton->onClick.Add(this, [this] {
            // Emptied before closing, so the old keyword does not wait in the box if the form is
            // opened again.
            SearchText.clear();
            box.SetText("");
            CloseUIForm();
        });
    // Uses the recorder already on the object, so a second one is not added next to it.
    auto* audio = sceneObject()->GetComponent<ZAVAudioInputManager>();
    if (!audio)
        audio = sceneObject()->AddComponent<ZAVAudioInputManager>();
    // The box gets its owner, recorder and colours here, before the first ChangeSendButtonBg at
    // the end of this method.
    box.Setup(this, audio, {kPink, {1, 1, 1, 0x1A / 255.f}, {1, 1, 1, 0x0D / 255.f}, kPink});
    if (box.input)
        box.input->onValueChanged.Add(this, [this](const std::string&) { ChangeSendButtonBg(); });
    int tab = 0;
    // The order gives the tab numbers 0 all, 1 users, 2 works, which OnScrolled relies on. The
    // number is captured by value; a reference would leave all three listeners with the final
    // count.
    for (auto* scroll : {allScroll.get(), userScroll.get(), workScroll.get()}) {
        if (scroll)
            scroll->onValueChanged.Add(this, [this, tab](engine::Vec2 p) { OnScrolled(tab, p.y); });
        ++tab;
    }
    EventDispatcher::Instance().addEventListener(kFollowEventB, this,
                                                 &ZAVSearchResultPanel::OnFollowChangedInList);
    ChangeSendButtonBg();
}

// Searches only when IsCanLoadData is set, which OpenSearchResultPanelWithKeyword does. The search
// event is sent for a non-empty keyword.
void ZAVSearchResultPanel::Display() {
    BaseUIForm::Display();
    if (!IsCanLoadData)
        return; // shown again from the stack: the results stay
    LoadData(true);
    ChangeSendButtonBg();
    if (!SearchText.empty())
        EventDotManager::main().Dot(EventDot::searchssuc, {SearchText});
}

void ZAVSearchResultPanel::Hiding() {
    BaseUIForm::Hiding();
    // Coming back from a person page or a video must not restart the search and lose the scrolled
    // pages, so the next Display skips loading until the form is opened anew.
    IsCanLoadData = false;
}

// The box decides whether there is something to search and recolours the button; the answer is
// kept for OnClickSearchButton.
void ZAVSearchResultPanel::ChangeSendButtonBg() {
    _IsCanSearch = box.ChangeSendButtonBg();
}

// Starts a new search with SearchText, which must be set beforehand. Everything of the old search
// goes first: indicators, card, page positions, results and rows. isHaveLoad chooses whether the
// loading indicators appear.
void ZAVSearchResultPanel::LoadData(bool isHaveLoad) {
    for (auto* loading : {allLoading.get(), userLoading.get(), workLoading.get()})
        if (loading)
            loading->SetActive(false);
    // Scaled to zero rather than deactivated; RefreshAllUserAreaWithUser brings the card back once
    // users arrive.
    if (card)
        card->transform().SetLocalScale({0, 0, 0});
    SetAllTopInset(0);
    // User pages are counted from 1, while the other two tabs start at position 0 and continue
    // from the hotCount of each answer.
    _userTabPageIndex = 1;
    _allTabCurrentIndex = 0;
    _workTabCurrentIndex = 0;
    _allTabModel = {};
    _userTabModel = {};
    _workTabModel = {};
    for (auto* grid : {allGrid.get(), userGrid.get(), workGrid.get()})
        Clear(grid);
    // a new keyword: pages still on their way belong to the old one, and each tab asks again at once
    ++m_search;
    // Opened again by force, because a request of the old search may still hold a flag down and
    // its answer, being outdated, will return without raising it.
    _IsCanSearchAll = _IsCanSearchUser = _IsCanSearchWork = true;
    LoadAllTab(isHaveLoad);
    LoadUserTab(isHaveLoad);
    LoadWorkTab(isHaveLoad);
}

// Loads the next part of the first tab. Called by a new search and by scrolling; the flag lets one
// request through at a time, so repeated scroll events do not fetch the same page twice.
void ZAVSearchResultPanel::LoadAllTab(bool isHaveLoad) {
    if (!_IsCanSearchAll)
        return;
    _IsCanSearchAll = false;
    if (isHaveLoad && allLoading)
        allLoading->SetActive(true);
    // Copied for both callbacks. An outdated answer returns before touching anything, since
    // indicator, flag and models belong to the newer search by then.
    unsigned search = m_search;
    ZAVSearchModel::SearchAll(SearchText, _allTabCurrentIndex, _pageSize,
                              {this,
                               [this, search](const AllTabModel& page) {
                                   if (search != m_search)
                                       return;
                                   if (allLoading)
                                       allLoading->SetActive(false);
                                   // At position 0 the answer replaces the model, users and all,
                                   // and its work ids are noted. Later answers add works, leaving
                                   // out those whose ids were noted.
                                   if (_allTabCurrentIndex == 0) {
                                       _allTabModel = page;
                                       for (const auto& w : page.works)
                                           _allFirstPageWorkIds.push_back(w.workId);
                                   } else {
                                       for (const auto& w : page.works)
                                           if (!Contains(_allFirstPageWorkIds, w.workId))
                                               _allTabModel.works.push_back(w);
                                   }
                                   // The next request starts from this value: an answer with
                                   // hotCount 20 makes the next call send 20. Set after the test
                                   // above, which needs the position this answer was asked for.
                                   _allTabCurrentIndex = page.hotCount;
                                   // Passes the whole collected list, not just the new page,
                                   // because Rows sizes the grid to what it is given.
                                   ShowWorks(allGrid.get(), _allTabModel.works);
                                   _IsCanSearchAll = true;
                               }},
                              {this, [this, search](const std::string&) {
                                   // On failure the position is unchanged, so raising the flag
                                   // lets the next scroll ask for the same part again.
                                   if (search != m_search)
                                       return;
                                   if (allLoading)
                                       allLoading->SetActive(false);
                                   _IsCanSearchAll = true;
                               }});
}

// Works like the first tab but counts pages, and also feeds the card above the first tab.
void ZAVSearchResultPanel::LoadUserTab(bool isHaveLoad) {
    if (!_IsCanSearchUser)
        return;
    _IsCanSearchUser = false;
    if (isHaveLoad && userLoading)
        userLoading->SetActive(true);
    unsigned search = m_search;
    ZAVSearchModel::SearchUser(SearchText, _userTabPageIndex, _pageSize,
                               {this,
                                [this, search](const UserTabModel& page) {
                                    if (search != m_search)
                                        return;
                                    // Page 1 replaces the list, later pages are appended as they
                                    // come, without a check for repeats.
                                    if (_userTabPageIndex == 1)
                                        _userTabModel = page;
                                    else
                                        _userTabModel.users.insert(_userTabModel.users.end(),
                                                                   page.users.begin(), page.users.end());
                                    // Raised only on success, so a failed page 3 is asked for as
                                    // page 3 again.
                                    ++_userTabPageIndex;
                                    ShowUsers();
                                    // The card shows the first user of this tab, so it must be
                                    // refreshed after the model has changed, even if the answer
                                    // was empty and the card has to go.
                                    RefreshAllUserAreaWithUser();
                                    _IsCanSearchUser = true;
                                    if (userLoading)
                                        userLoading->SetActive(false);
                                }},
                               {this, [this, search](const std::string&) {
                                    if (search != m_search)
                                        return;
                                    if (userLoading)
                                        userLoading->SetActive(false);
                                    _IsCanSearchUser = true;
                                }});
}

// Does nothing for an empty keyword, which also makes reading its first character below valid; the
// flag is left up in that case.
void ZAVSearchResultPanel::LoadWorkTab(bool isHaveLoad) {
    if (!_IsCanSearchWork || SearchText.empty())
        return;
    _IsCanSearchWork = false;
    if (isHaveLoad && workLoading)
        workLoading->SetActive(true);
    unsigned search = m_search;
    // A keyword starting with # is a topic search. Kept in a copy, as SearchText can change before
    // the answer: "#sea" goes to SearchTopicsWork, "sea" to SearchWork.
    bool topic = SearchText.front() == '#';
    OnRequestSuccessDelegate<WorkTabModel> done{this, [this, search, topic](const WorkTabModel& page) {
                                                    if (search != m_search)
                                                        return;
                                                    // Ids are noted and filtered for plain keywords
                                                    // only; topic results are appended as they come.
                                                    if (_workTabCurrentIndex == 0) {
                                                        _workTabModel = page;
                                                        if (!topic)
                                                            for (const auto& w : page.works)
                                                                _workFirstPageWorkIds.push_back(w.workId);
                                                    } else {
                                                        for (const auto& w : page.works)
                                                            if (topic ||
                                                                !Contains(_workFirstPageWorkIds, w.workId))
                                                                _workTabModel.works.push_back(w);
                                                    }
                                                    // As in the first tab, hotCount is the starting
                                                    // position for the next request.
                                                    _workTabCurrentIndex = page.hotCount;
                                                    ShowWorks(workGrid.get(), _workTabModel.works);
                                                    if (workLoading)
                                                        workLoading->SetActive(false);
                                                    _IsCanSearchWork = true;
                                                }};
    OnRequestFailDelegate failed{this, [this, search](const std::string&) {
                                     if (search != m_search)
                                         return;
                                     if (workLoading)
                                         workLoading->SetActive(false);
                                     _IsCanSearchWork = true;
                                 }};
    // Both requests share the same callbacks; only one branch runs, so each callback is moved
    // once.
    if (topic)
        ZAVSearchModel::SearchTopicsWork(SearchText, _workTabCurrentIndex, _pageSize, std::move(done),
                                         std::move(failed));
    else
        ZAVSearchModel::SearchWork(SearchText, _workTabCurrentIndex, _pageSize, std::move(done),
                                   std::move(failed));
}

// Called for each scroll movement of a tab. Hides that tab's indicator, then asks for more when
// the position is near the low end; the load methods ignore the call while a request is running.
void ZAVSearchResultPanel::OnScrolled(int tab, float y) {
    engine::ScrollRect* scrolls[] = {allScroll.get(), userScroll.get(), workScroll.get()};
    engine::SceneObject* loadings[] = {allLoading.get(), userLoading.get(), workLoading.get()};
    if (tab < 0 || tab > 2)
        return;
    if (loadings[tab])
        loadings[tab]->SetActive(false);
    auto* scroll = scrolls[tab];
    // Turns the relative position into a length. With content 3000 high and y at 0.1 the product
    // is 300, so more is loaded if _offsetY is above 300. A missing scroll or content counts as
    // height 0.
    float h = scroll && scroll->content ? scroll->content->rect().height : 0;
    if (y * h >= _offsetY)
        return;
    if (tab == 0)
        LoadAllTab(false);
    else if (tab == 1)
        LoadUserTab(false);
    else
        LoadWorkTab(false);
}

// Fills the grid with the given works, reusing rows. One copy of the list is shared by the cells,
// so a tap plays the list as it was shown, even if the tab's model changes later.
void ZAVSearchResultPanel::ShowWorks(engine::SceneObject* grid, const std::vector<RecommendWorkInfo>& works) {
    auto shared = std::make_shared<const std::vector<RecommendWorkInfo>>(works);
    auto rows = Rows(grid, kWorkCell, works.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* cell = rows[i]->GetComponent<ZAVSearchResultWorkItemCell>();
        if (!cell)
            continue;
        // Init comes before the fill so that the listeners exist once the cell shows a work; on a
        // reused cell it returns at once.
        cell->Init();
        cell->OnClickTagHandler = [this](const std::string& tag) { OnClickTag(tag); };
        cell->UpdateItemWithWork(works[i], shared, static_cast<int>(i));
    }
}

// Unlike works, user cells get no list: each keeps a copy of its own user.
void ZAVSearchResultPanel::ShowUsers() {
    const auto& users = _userTabModel.users;
    auto rows = Rows(userGrid.get(), kUserCell, users.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (auto* cell = rows[i]->GetComponent<ZAVSearchResultUserItemCell>()) {
            cell->Init();
            cell->UpdateItemWithUser(users[i]);
        }
}

// Shows the first user on the card and makes room for it above the first tab's list, or removes
// both when there are no users. Safe to repeat, as it sets everything from the model.
void ZAVSearchResultPanel::RefreshAllUserAreaWithUser() {
    if (_userTabModel.users.empty()) {
        if (card)
            card->transform().SetLocalScale({0, 0, 0});
        SetAllTopInset(0);
        return;
    }
    const User& first = _userTabModel.users.front();
    ShowFollow(cardFollowBackground.get(), cardFollowLabel.get(), first.followStatus == 1);
    if (card)
        card->transform().SetLocalScale({1, 1, 1});
    SetAllTopInset(kCardHeight);
    // Hidden when the first user is oneself, and shown again when another user takes the place.
    if (cardFollowButton)
        cardFollowButton->sceneObject()->SetActive(!IsMe(first));
    LoadHead(cardHead.get(), first.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::MID);
    TextExtension::SetTextWithEllipsis(cardName.get(), TextExtension::EscapeRichText(first.nickName), 12);
    TextExtension::SetTextWithEllipsis(cardCode.get(), TextExtension::EscapeRichText("ID: " + first.userCode),
                                       20);
    if (cardLiveBadge)
        cardLiveBadge->SetActive(OnLive(first));
}

// Shrinks the list's area from the top. With a centred pivot, height 1000 at y 0 and an inset of
// 200 give height 800 at y -100: the top edge moves from 500 to 300 and the bottom stays at -500.
void ZAVSearchResultPanel::SetAllTopInset(float inset) {
    auto* rect = engine::RectTransform::Of(allContainer.get());
    if (!rect)
        return;
    // The original size and position are taken once, at the first call. Working from the current
    // values instead would shrink the area further with each refresh.
    if (!m_allBase) {
        m_allBase = std::pair{rect->sizeDelta(), rect->anchoredPosition()};
    }
    // the top edge moves down, the bottom stays
    rect->SetSizeDelta({m_allBase->first.x, m_allBase->first.y - inset});
    rect->SetAnchoredPosition({m_allBase->second.x, m_allBase->second.y - inset / 2});
}

void ZAVSearchResultPanel::ShowFollow(engine::Image* background, engine::Text* label, bool followed) {
    FollowLook(background, label, followed);
}

// Follows or unfollows the card's user. The card changes after the server confirms; a failure
// shows a toast and leaves it as it was.
void ZAVSearchResultPanel::OnClickFollowBtn() {
    if (_userTabModel.users.empty())
        return;
    std::string id = _userTabModel.users.front().userId;
    ToggleFollow(
        _userTabModel.users.front(), this,
        [this, id](bool followed) {
            // applied to that user, wherever the list has moved meanwhile
            if (!_userTabModel.users.empty() && _userTabModel.users.front().userId == id) {
                _userTabModel.users.front().followStatus = followed ? 1 : 0;
                ShowFollow(cardFollowBackground.get(), cardFollowLabel.get(), followed);
            }
            // Sent even if the card shows someone else by now, because a row in the user tab may
            // still show that user and has to match the server.
            EventDispatcher::Instance().dispatchEvent(
                kFollowEvent, std::pair<std::string, std::string>{id, followed ? "1" : "0"});
        },
        [](const std::string& message) { ZAVCommonToastPanel::Show(message, false); });
}

// A follow change made in a user row. It is taken over only if the row's user is the one on the
// card, and the model is updated too, so the next refresh of the card keeps it.
void ZAVSearchResultPanel::OnFollowChangedInList(const std::any& argument) {
    auto* change = std::any_cast<std::pair<std::string, std::string>>(&argument);
    if (!change || _userTabModel.users.empty() || _userTabModel.users.front().userId != change->first)
        return;
    bool followed = change->second != "0";
    _userTabModel.users.front().followStatus = followed ? 1 : 0;
    ShowFollow(cardFollowBackground.get(), cardFollowLabel.get(), followed);
}

void ZAVSearchResultPanel::OnClickSearchButton() {
    // Brings _IsCanSearch up to date with the box's present text before it is tested.
    ChangeSendButtonBg();
    if (!_IsCanSearch)
        return;
    SearchText = box.Text();
    LoadData(true);
}

// Searches for a tapped tag as if it had been typed, but without the loading indicators. A tag
// that begins with # becomes a topic search in the works tab.
void ZAVSearchResultPanel::OnClickTag(const std::string& tag) {
    SearchText = tag;
    box.SetText(tag);
    LoadData(false);
}

// Opens or closes the voice panel. The microphone permission comes first: while it is being asked
// for nothing moves, and this same method is handed over as the callback to carry on with.
void ZAVSearchResultPanel::OnClickVoiceMicIcon() {
    bool asking = SearchInputBox::AskMicrophone(this, [this] { OnClickVoiceMicIcon(); });
    if (asking || !voicePanel)
        return;
    // The vertical scale is the panel's only open or closed state. It moves between 0 and 1, so a
    // tap during the animation goes by the nearer end: at 0.3 the panel counts as closed and is
    // opened.
    bool open = voicePanel->transform().localScale().y > 0.5f;
    engine::Tweens::ScaleY(voicePanel->transform(), open ? 0.f : 1.f, 1).SetTarget(voicePanel.get());
    // Closing the panel also ends a recording, since its button is no longer in view, and then
    // brings the input field's handler back.
    if (open) {
        box.StopRecordVoice();
        ChangeSendButtonBg();
        if (box.input)
            if (auto* hander = box.input->sceneObject()->GetComponent<ZAVInputFieldHander>())
                hander->Show();
    }
}

} // namespace vr

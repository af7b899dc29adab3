// The menu bar's per-work half: the bound entry's title, topics, author, follow button and like button,
// and the like, follow and state requests. An answer is applied to the record of the work that asked; the
// bar shows it only while that work is still the one bound (and the same user is logged in).
#include "player/menus/ZAVMainMenuPanelController.h"

#include "community/ZAVSearchResultPanel.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "live/room/FeedLiveView.h"
#include "live/room/LiveFacade.h"
#include "net/api/QHUserAPI.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonModel.h"
#include "net/records/CountText.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/AnimationHelper.h"
#include "player/menus/MainPagePanels.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/VESKGlobalSetting.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vr {

namespace {

constexpr const char* kTopicTemplate = "VideoEditor/TopicTrend";

// A key without a text yields an empty string, so callers can set a label without checking the
// result.
std::string LocalText(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(std::string());
}

std::string WithoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

// The anchor of the record's live info, when the server sent one.
const User* AnchorOf(const VidroVideoItemInfo& work) {
    return work.liveRecommendWorkInfo.anchor.get();
}

// Needs both an anchor record and its live flag at 1; a work without live info counts as not live.
bool AuthorIsLive(const VidroVideoItemInfo& work) {
    const User* anchor = AnchorOf(work);
    return anchor && anchor->isOnLive == 1;
}

// A count the server sent below zero is no count at all.
int SaneCount(std::int64_t n) {
    // Clamping happens in 64 bits before the cast, so adding one to a count already at the 32-bit
    // maximum stays at the maximum instead of overflowing.
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

// Chips go left to right, each as wide as its text, and wrap into a new row above when the row is full.
struct Flow {
    // Used as it stands only when the topic panel has no RectTransform; otherwise RefreshTopics
    // overwrites it with the panel's real width.
    float width{700};
    float x{0};
    int row{0};
};
// Added once to the text width, so it covers both sides of the chip together.
constexpr float kChipPadding = 24;
constexpr float kChipGap = 8;
constexpr float kRowStep = 38;

// Sizes one chip and moves the cursor past it. With a width of 700, chips of 400 and 350 go like
// this: the first lands at x -350 and leaves the cursor at 408; 408 + 350 exceeds 700, so the
// second starts row 1 at x -350, y 38.
void PlaceChip(engine::SceneObject* chip, Flow& flow) {
    auto* rt = engine::RectTransform::Of(chip);
    if (!rt)
        return;
    float w = rt->sizeDelta().x;
    if (auto* label = chip->FindDescendant("Label"))
        if (auto* text = label->GetComponent<engine::Text>())
            w = text->preferredWidth() + kChipPadding;
    // The test for a cursor above 0 lets a chip wider than the whole row stay on the row it
    // starts, rather than wrapping and leaving an empty row behind.
    if (flow.x > 0 && flow.x + w > flow.width) {
        flow.x = 0;
        ++flow.row;
    }
    rt->SetSizeDelta({w, rt->sizeDelta().y});
    // The cursor counts from 0 at the left edge while positions run from minus half the width,
    // hence the shift.
    rt->SetAnchoredPosition({flow.x - flow.width / 2, kRowStep * static_cast<float>(flow.row)});
    flow.x += w + kChipGap;
}

void Dot(EventDot kind) {
    EventDotManager::main().DotVideo(kind);
}

} // namespace

// Compares the pointers, not the work ids: another record object with the same id is not the bound
// one. Null is never bound.
bool ZAVMainMenuPanelController::IsBound(const std::shared_ptr<VidroVideoItemInfo>& work) const {
    return work && work == _currentRecommendWork;
}

// Binds a new entry to the bar. A null entry, or an ordinary work without an author, returns
// before anything changes, so the earlier entry stays bound and its answers still count.
void ZAVMainMenuPanelController::OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work) {
    if (!work)
        return;
    bool live = work->feedType == 2;
    // A work without an author leaves the bar on the previous one; a live room is shown by its overlay.
    if (!live && work->author.userId.empty())
        return;
    if (FeedVideoView)
        FeedVideoView->SetActive(!live);
    if (FeedLiveView)
        FeedLiveView->SetActive(live);
    if (auto* model = live && FeedLiveView ? FeedLiveView->GetComponent<FeedLiveViewModel>() : nullptr)
        model->SetVideoInfo(work);
    if (live) {
        // Without an anchor record the room's own name stands in for the anchor's, cut by the same
        // limit.
        const User* anchor = AnchorOf(*work);
        if (FeedLiveName)
            TextExtension::SetKRLWithEllipsis(
                FeedLiveName.get(), anchor ? anchor->nickName : work->liveRecommendWorkInfo.liveName, 6);
        if (FeedLiveHead && anchor && !anchor->headPhoto.empty())
            NetTexture::Create(FeedLiveHead.get(),
                               ZAVCommonImageUnit::GetHeadImageUrl(anchor->headPhoto,
                                                                   ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    }
    // Must come before the refresh calls below, which read this field and not the parameter. From
    // here on, answers for the previous entry fail IsBound and no longer touch the bar.
    _currentRecommendWork = work;
    if (workInfos) {
        std::string title = WithoutLineBreaks(live ? work->liveRecommendWorkInfo.liveName : work->workTitle);
        workInfos->SetText(title);
        // An empty title hides the whole container, not just the text.
        if (workTitleContainer)
            workTitleContainer->SetActive(!title.empty());
    }
    RefreshTopics(work->topics);
    UpdateViewWithWorkInfo();
    CheckLikeStatus();
}

// Redraws the bar from the bound record and discards what the bar held. A like still waiting for
// its answer therefore shows the record's old state until OnLiked or OnLikeFailed settles it.
void ZAVMainMenuPanelController::UpdateViewWithWorkInfo() {
    // Set before the check for a bound work, so the play label is right even when nothing is bound
    // yet.
    if (m_playLabel)
        m_playLabel->SetText(LocalText(_videoIsPlaying ? "pause" : "play"));
    const auto work = _currentRecommendWork;
    if (!work)
        return;
    _isLike = work->isLike == 1;
    _currentUser = work->author;
    _isFollow = work->author.followStatus == 1;
    _likeNum = SaneCount(work->likeNum);
    RefreshLinkStatus();
    if (nickName)
        TextExtension::SetKRLWithEllipsis(nickName.get(), _currentUser.nickName, 5);
    // The head picture is only requested while the bar is visible in the scene.
    if (HeadImage && sceneObject()->activeInHierarchy() && !_currentUser.headPhoto.empty())
        NetTexture::Create(HeadImage.get(),
                           ZAVCommonImageUnit::GetHeadImageUrl(_currentUser.headPhoto,
                                                               ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    // Hidden until something below gives a reason to show it: a follow answer of "not followed", a
    // live author, or a guest viewer.
    if (FollowObj)
        FollowObj->SetActive(false);
    const bool login = ZAVUserSessionManager::IsLogin();
    const User* anchor = AnchorOf(*work);
    // Viewers are not asked about themselves, so the button stays hidden on their own works; a
    // live author needs no answer because the button then shows the live state.
    if (login && anchor && anchor->isOnLive != 1 &&
        _currentUser.userId != ZAVUserSessionManager::CurUser().userId)
        AskFollowState(work);
    ShowLikeCount();
    if (UserTagText)
        UserTagText->SetText(LocalText("add_follow"));
    if (LiveStatus)
        LiveStatus->SetActive(false);
    // For a live author the follow button serves as a live label: it is shown whatever the follow
    // state, and ClickFollowObj ignores clicks on it.
    if (anchor && anchor->isOnLive == 1) {
        if (FollowObj)
            FollowObj->SetActive(true);
        if (LiveStatus)
            LiveStatus->SetActive(true);
        if (UserTagText)
            UserTagText->SetText(LocalText("liveing"));
    }
    // A guest has no follow state to ask for, so the button is shown at once; a click then has to
    // pass the login check.
    if (!login && FollowObj)
        FollowObj->SetActive(true);
}

// Viewer and author are copied when asking, so the answer can be compared with whoever is logged
// in when it arrives.
void ZAVMainMenuPanelController::AskFollowState(const std::shared_ptr<VidroVideoItemInfo>& work) {
    const std::string viewer = ZAVUserSessionManager::CurUser().userId;
    const std::string author = work->author.userId;
    Common::ZAVCommonModel::GetUserIsFollow(
        {this,
         [this, work, viewer, author](const Common::IsFollowUser& answer) {
             // A follow or unfollow under way for this author is newer than this answer, which
             // would otherwise put the old state back; OnFollowed sets the state in that case.
             if (!IsBound(work) || ZAVUserSessionManager::CurUser().userId != viewer ||
                 m_followPending.contains(author))
                 return;
             // What the button shows and what a click on it sends follow the same state.
             bool followed = answer.isFollow == 1;
             work->author.followStatus = followed ? 1 : 0;
             _currentUser.followStatus = work->author.followStatus;
             _isFollow = followed;
             if (FollowObj && !AuthorIsLive(*work))
                 FollowObj->SetActive(!followed);
         }},
        {this, [](const std::string&) {}}, author);
}

// Zero likes show the localized word instead of a number.
std::string ZAVMainMenuPanelController::GetLikeNum() const {
    if (_likeNum <= 0)
        return LocalText("like");
    return CountText(_likeNum, kUserCountUnit);
}

void ZAVMainMenuPanelController::ShowLikeCount() {
    if (m_likeLabel)
        m_likeLabel->SetText(GetLikeNum());
}

void ZAVMainMenuPanelController::RefreshLinkStatus() {
    if (m_likeIcon)
        m_likeIcon->texture =
            engine::Resources::LoadTexture(_isLike ? "like_icon_selected" : "like_icon_no_selected");
}

// Asks the server for the viewer's like state, in the Common feed list only; in other lists the
// record's state stands. The answer changes the icon's state alone, neither the record nor the
// count.
void ZAVMainMenuPanelController::CheckLikeStatus() {
    if (VESKGlobalSetting::currentFeedListType != VESKGlobalSetting::FeedListType::Common)
        return;
    const auto work = _currentRecommendWork;
    const std::string viewer = ZAVUserSessionManager::CurUser().userId;
    if (!work || viewer.empty()) {
        RefreshLinkStatus();
        return;
    }
    WorkAPI::CheckWorkLiked(viewer, work->workId,
                            {this,
                             [this, work, viewer](const QHCheckWorkLikedResult& answer) {
                                 // The last part drops the answer while a like or unlike is
                                 // waiting. A work never liked reads 0 from both maps, so it
                                 // passes, and the entries this creates are equal, so LikePending
                                 // stays false.
                                 if (!IsBound(work) || ZAVUserSessionManager::CurUser().userId != viewer ||
                                     m_likeSent[work->workId] != m_likeApplied[work->workId])
                                     return;
                                 _isLike = answer.isLike == 1;
                                 RefreshLinkStatus();
                             }},
                            {this, [this, work](const std::string& message) {
                                 engine::Log::Info("message" + message);
                                 if (IsBound(work))
                                     RefreshLinkStatus();
                             }});
}

void ZAVMainMenuPanelController::ClickLikeObj() {
    if (CheckIsLogin())
        RequestLike();
}

// Flips the bar before the server answers and leaves the record untouched, so that OnLikeFailed
// can go back to it.
void ZAVMainMenuPanelController::RequestLike() {
    const auto work = _currentRecommendWork;
    if (!work || work->workId.empty() || work->GetMediaItem()->isLive || work->author.userId.empty())
        return;
    _isLike = !_isLike;
    // The request takes 1 for like and 2 for unlike; OnLiked turns this back into the record's 1
    // or 0.
    const int opType = _isLike ? 1 : 2;
    // The count moves at once; the answer brings the server's own.
    _likeNum = SaneCount(static_cast<std::int64_t>(_likeNum) + (_isLike ? 1 : -1));
    RefreshLinkStatus();
    ShowLikeCount();
    // Numbers the requests per work, starting at 1. After a quick like and unlike, serials 1 and 2
    // are out; if 2 is answered first, the late answer to 1 changes neither the record nor the
    // bar.
    const unsigned serial = ++m_likeSent[work->workId];
    WorkAPI::WorkLiked(
        ZAVUserSessionManager::CurUser().userId, work->workId, opType,
        {this, [this, work, opType,
                serial](const QHWorkLikedResult& answer) { OnLiked(work, opType, serial, answer.likeNum); }},
        {this, [this, work, serial](const std::string& message) { OnLikeFailed(work, serial, message); }});
}

void ZAVMainMenuPanelController::OnLiked(const std::shared_ptr<VidroVideoItemInfo>& work, int opType,
                                         unsigned serial, int count) {
    unsigned& applied = m_likeApplied[work->workId];
    // Answers may arrive out of order, so only one with a higher serial than the last applied may
    // write to the record.
    if (serial > applied) {
        applied = serial;
        work->isLike = opType == 1 ? 1 : 0;
        work->likeNum = SaneCount(count);
    }
    // Counted for every successful like, even when a newer click has overtaken it or another work
    // is bound by now.
    if (opType == 1)
        Dot(EventDot::likeclick);
    // A newer click is on its way: its answer decides what the bar shows.
    if (!IsBound(work) || serial != m_likeSent[work->workId])
        return;
    _isLike = work->isLike == 1;
    _likeNum = work->likeNum;
    // The hearts wait for the server's yes; the click itself only moves the icon and the count.
    if (_isLike)
        if (AnimationHelper* hearts = AnimationHelper::Loaded())
            hearts->StartLikeAnimation();
    RefreshLinkStatus();
    ShowLikeCount();
}

// A failure overtaken by a newer click is dropped without a message, since the newer answer
// decides. Otherwise marking the serial as applied ends the wait, so LikePending turns false and
// CheckLikeStatus answers are accepted again.
void ZAVMainMenuPanelController::OnLikeFailed(const std::shared_ptr<VidroVideoItemInfo>& work,
                                              unsigned serial, const std::string& message) {
    if (serial != m_likeSent[work->workId])
        return;
    // Back to what the server last confirmed for this work.
    m_likeApplied[work->workId] = serial;
    // If the record says 10 and not liked, the click showed 11 and liked; this puts 10 and not
    // liked back.
    if (IsBound(work)) {
        _isLike = work->isLike == 1;
        _likeNum = SaneCount(work->likeNum);
        RefreshLinkStatus();
        ShowLikeCount();
    }
    ZAVToastPanel::Show(message);
}

// Never takes a like back. A second double tap before the answer finds the state already flipped
// and only plays the hearts, without another request.
void ZAVMainMenuPanelController::SetLiKeImage() {
    if (!_isLike) {
        RequestLike();
        return;
    }
    if (AnimationHelper* hearts = AnimationHelper::Loaded())
        hearts->StartLikeAnimation();
}

// Unlike a like, a follow changes nothing on the bar until the server agrees; OnFollowed then does
// it. The live test comes first, so a click on the live label does not even reach the login check.
void ZAVMainMenuPanelController::ClickFollowObj() {
    const auto work = _currentRecommendWork;
    if (work && AuthorIsLive(*work))
        return;
    if (!CheckIsLogin() || !work || _currentUser.userId.empty())
        return;
    const std::string author = _currentUser.userId;
    // Keyed by author, so two works of the same author share one pending request. Both answers
    // below must erase the entry, or later clicks and follow state answers for this author would
    // be ignored.
    if (!m_followPending.insert(author).second)
        return;
    const bool follow = !_isFollow;
    auto success =
        OnRequestSuccessDelegate<SimpleUserInfo>{this, [this, work, author, follow](const SimpleUserInfo&) {
                                                     m_followPending.erase(author);
                                                     OnFollowed(work, follow);
                                                 }};
    auto failure = OnRequestFailDelegate{this, [this, author](const std::string& message) {
                                             m_followPending.erase(author);
                                             ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
                                         }};
    // The follow event is counted when the request is sent, not when it succeeds; an unfollow is
    // not counted.
    if (follow) {
        QHUserAPI::FollowUser(author, std::move(success), std::move(failure));
        Dot(EventDot::followclick);
    } else {
        QHUserAPI::UnFollowUser(author, std::move(success), std::move(failure));
    }
}

// The record is updated even if another work is bound by now, so coming back to this one shows the
// new state. A followed author's button disappears.
void ZAVMainMenuPanelController::OnFollowed(const std::shared_ptr<VidroVideoItemInfo>& work, bool followed) {
    work->author.followStatus = followed ? 1 : 0;
    if (!IsBound(work))
        return;
    _isFollow = followed;
    _currentUser.followStatus = work->author.followStatus;
    if (FollowObj)
        FollowObj->SetActive(!followed);
    // The side panel's follow button shows the same author's state.
    if (auto* panel = engine::SceneObject::Find(ZAVFollowPanelScripts::kObjectName))
        if (auto* script = panel->GetComponent<ZAVFollowPanelScripts>();
            script && script->currentWork == work)
            script->RefreshView(work);
}

// Leads to the live room when the author is live, else to the person page. When the viewer is
// already in a live scene, a live author's click does nothing.
void ZAVMainMenuPanelController::ClickHeadObj() {
    if (!CheckIsLogin())
        return;
    const auto work = _currentRecommendWork;
    if (work && AuthorIsLive(*work)) {
        if (auto* live = LiveFacade::GetInstance(); live && !live->isInLiveScene)
            live->OpenLiveScene(work->liveRecommendWorkInfo, LiveOpenPath::video);
        return;
    }
    // Empty while no work has been bound yet, or when a live entry came without an author.
    if (_currentUser.userId.empty()) {
        ZAVCommonToastPanel::Show("当前未有正常播放数据～", false);
        return;
    }
    OpenPersonPage(_currentUser.userId, work);
}

// Rebuilds the chips from scratch for each bound entry. The panel is hidden when the list is empty
// or holds only empty strings.
void ZAVMainMenuPanelController::RefreshTopics(const std::vector<std::string>& topics) {
    // Looked up by name only if the field is not set, and then kept for later calls.
    if (!TopicPanel)
        TopicPanel = engine::SceneObject::Find("TopicPanel");
    if (!TopicPanel)
        return;
    for (auto& chip : TopicItems)
        if (chip)
            engine::Destroy(chip.get());
    TopicItems.clear();
    bool any = std::any_of(topics.begin(), topics.end(), [](const std::string& t) { return !t.empty(); });
    TopicPanel->SetActive(any);
    if (!any)
        return;
    auto chipTemplate = engine::Resources::LoadTemplate(kTopicTemplate);
    if (!chipTemplate)
        return;
    Flow flow;
    if (auto* row = engine::RectTransform::Of(TopicPanel.get()))
        flow.width = row->rect().width;
    for (const std::string& topic : topics) {
        if (topic.empty())
            continue;
        engine::SceneObject* chip = engine::Instantiate(chipTemplate, TopicPanel.get());
        if (!chip)
            continue;
        TopicItems.emplace_back(chip);
        // The same text, with its leading "#", is both the chip's label and the search keyword.
        const std::string keyword = "#" + topic;
        if (auto* label = chip->FindDescendant("Label"))
            if (auto* text = label->GetComponent<engine::Text>())
                text->SetText(keyword);
        // Must follow SetText, because the chip's width is measured from its label.
        PlaceChip(chip, flow);
        // The handler keeps its own copy of the keyword, since the loop's string is gone by the
        // time of a click. It holds no pointer to this controller; the login check is static.
        if (auto* l = EventTriggerListener::Get(chip))
            l->onClick = [keyword](engine::SceneObject*) {
                if (CheckIsLogin())
                    ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword(keyword, true);
            };
    }
}

} // namespace vr

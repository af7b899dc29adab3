/*
 * Runs the menu of a live room, which closes itself when its countdown runs out. Display and
 * Redisplay reset the countdown and start two repeating calls, one counting down and one looking
 * for a new anchor, and Hiding stops both. Pointer handlers bound in Start set the countdown again
 * on entering and leaving a button. UpdateViewWithWorkInfo copies the current anchor into
 * currentUser, which the follow and head buttons then work on. Server answers about following are
 * applied just while the anchor they were asked for is still shown.
 */
#include "live/ui/LiveMainMenuPanel.h"

#include "community/ZAVReportPanel.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "net/api/ZAVCommonModel.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

namespace vr {

ENGINE_COMPONENT(LiveMainMenuPanel)

namespace {
constexpr double kTween = 0.3;
// These names identify the repeating calls: the same string must start and cancel a timer, or the
// old one keeps running.
constexpr const char* kCountdown = "ShowTimeCheck";
constexpr const char* kRefresh = "UpdateViewWithWorkInfo";

engine::Text* LabelOf(engine::SceneObject* item) {
    return item ? item->GetComponentInChildren<engine::Text>(true) : nullptr;
}
} // namespace

void LiveMainMenuPanel::Describe(engine::TypeBuilder<LiveMainMenuPanel>& b) {
    using P = LiveMainMenuPanel;
    DescribeForm(b);
    b.Field("FollowObj", &P::FollowObj)
        .Field("SettingObj", &P::SettingObj)
        .Field("HeadObj", &P::HeadObj)
        .Field("ReportBtn", &P::ReportBtn)
        .Field("LastWorkObj", &P::LastWorkObj)
        .Field("NextWorkObj", &P::NextWorkObj)
        .Field("CloseObj", &P::CloseObj)
        .Field("UserNameTipPop", &P::UserNameTipPop)
        .Field("HeadImage", &P::HeadImage);
}

void LiveMainMenuPanel::Awake() {
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void LiveMainMenuPanel::Start() {
    // Gives an item its click action and hover effects, and skips it if no listener can be had.
    // The follow button has its own hover pair, with a larger scale and no label colour. The
    // handlers check their Ref in case the menu is gone.
    auto bind = [this](engine::SceneObject* item, void (LiveMainMenuPanel::*click)(), bool follow) {
        auto* l = EventTriggerListener::Get(item);
        if (!l)
            return;
        engine::Ref<LiveMainMenuPanel> self(this);
        l->onClick = [self, click](engine::SceneObject*) {
            if (self)
                ((*self).*click)();
        };
        l->onEnter = [self, follow](engine::SceneObject* o) {
            if (self)
                follow ? self->EnterFollowObj() : self->EnterIconObj(o);
        };
        l->onExit = [self, follow](engine::SceneObject* o) {
            if (self)
                follow ? self->ExitFollowObj() : self->ExitIconObj(o);
        };
    };
    bind(FollowObj.get(), &LiveMainMenuPanel::ClickFollowObj, true);
    bind(SettingObj.get(), &LiveMainMenuPanel::ClickSettingObj, false);
    bind(HeadObj.get(), &LiveMainMenuPanel::ClickHeadObj, false);
    bind(ReportBtn.get(), &LiveMainMenuPanel::ClickReportObj, false);
    bind(LastWorkObj.get(), &LiveMainMenuPanel::ClickLastWorkObj, false);
    bind(NextWorkObj.get(), &LiveMainMenuPanel::ClickNextWorkObj, false);
    // The close button gets a click alone, so resting on it does not reset the countdown.
    EventTriggerListener::BindClick(CloseObj.get(), this, [this] { ClickCloseButton(); });
    // Shows a room change at once instead of at the next periodic look.
    LiveFacade::GetInstance()->OnLiveRoomChange.Add(this, [this] { UpdateViewWithWorkInfo(); });
    m_started = true;
}

void LiveMainMenuPanel::StartTimers() {
    // Cancelled first because Display and Redisplay may both run without Hiding in between, and
    // two countdowns would use up the time twice as fast.
    CancelInvoke(kCountdown);
    CancelInvoke(kRefresh);
    InvokeRepeating(
        kCountdown, [this] { ShowTimeCheck(); }, 1, 1);
    // Starts without delay and repeats every 6 s, which is also how Redisplay gets its update, as
    // it makes no direct call.
    InvokeRepeating(
        kRefresh, [this] { UpdateViewWithWorkInfo(); }, 0, 6);
}

void LiveMainMenuPanel::Display() {
    BaseUIForm::Display();
    showTime = kIdleSeconds;
    StartTimers();
    UpdateViewWithWorkInfo();
    // Undoes hover looks left from the last time, when the menu may have closed under the pointer
    // without an exit event.
    ClearEvent();
}

void LiveMainMenuPanel::Redisplay() {
    BaseUIForm::Redisplay();
    showTime = kIdleSeconds;
    StartTimers();
    auto type = MainVideoPlayListController::GetInstance().CurrentPlayType();
    // The close button is shown for the user work and search lists and hidden for other lists.
    if (CloseObj)
        CloseObj->SetActive(type == PlayingListType::userwork || type == PlayingListType::search);
}

void LiveMainMenuPanel::Hiding() {
    // Stopped before the base class hides the form, so a hidden menu neither closes itself nor
    // asks for follow states.
    CancelInvoke(kCountdown);
    CancelInvoke(kRefresh);
    BaseUIForm::Hiding();
}

void LiveMainMenuPanel::ShowTimeCheck() {
    showTime -= 1;
    // Zero still counts as open: starting from 3, the ticks give 2, 1, 0 and -1, and the menu
    // closes on the fourth.
    if (showTime < 0)
        CloseUIForm();
}

void LiveMainMenuPanel::EnterFollowObj() {
    // Set once on entering. The countdown goes on while the pointer rests, so this extends the
    // time but does not hold the menu open.
    showTime = kHoverSeconds;
    if (FollowObj)
        engine::Tweens::Scale(FollowObj->transform(), engine::Vec3{1.2f, 1.2f, 1}, kTween);
}

void LiveMainMenuPanel::ExitFollowObj() {
    showTime = kIdleSeconds;
    if (FollowObj)
        engine::Tweens::Scale(FollowObj->transform(), engine::Vec3{1, 1, 1}, kTween);
}

void LiveMainMenuPanel::EnterIconObj(engine::SceneObject* item) {
    // Comes before the null check, so the time is reset even without an item to highlight.
    showTime = kHoverSeconds;
    if (!item)
        return;
    if (auto* label = LabelOf(item))
        label->color = engine::Color{1, 1, 1, 1};
    engine::Tweens::Scale(item->transform(), engine::Vec3{1.1f, 1.1f, 1}, kTween);
}

void LiveMainMenuPanel::ExitIconObj(engine::SceneObject* item) {
    showTime = kIdleSeconds;
    if (!item)
        return;
    // The label goes back to its dimmed white, the resting look that EnterIconObj raises to full
    // opacity.
    if (auto* label = LabelOf(item))
        label->color = engine::Color{1, 1, 1, 0.34f};
    engine::Tweens::Scale(item->transform(), engine::Vec3{1, 1, 1}, kTween);
}

void LiveMainMenuPanel::ClearEvent() {
    ExitFollowObj();
    for (auto* item :
         {SettingObj.get(), HeadObj.get(), NextWorkObj.get(), LastWorkObj.get(), ReportBtn.get()})
        ExitIconObj(item);
    showTime = kIdleSeconds;
}

void LiveMainMenuPanel::ApplyFollowButton(bool shown) {
    if (FollowObj)
        FollowObj->SetActive(shown);
}

// Brings the menu in line with the current room's anchor. It is called often, by the timer, by
// room changes and by the room buttons, so it does its work just when the anchor differs from the
// one shown.
void LiveMainMenuPanel::UpdateViewWithWorkInfo() {
    auto* facade = LiveFacade::GetInstance();
    if (!facade->CurrentLiveInfo || !facade->CurrentLiveInfo->anchor)
        return;
    const User& anchor = *facade->CurrentLiveInfo->anchor;
    // The same anchor ends it here, so the follow state is asked once per change of anchor and a
    // follow made in this menu is not overwritten by the next look.
    if (currentUser && currentUser->userId == anchor.userId)
        return;
    currentUser = anchor;
    // A first value from the room data, replaced when the server answers.
    isFollow = anchor.followStatus == 1;
    if (auto* label = UserNameTipPop ? UserNameTipPop->GetComponentInChildren<engine::Text>(true) : nullptr)
        TextExtension::SetKRLWithEllipsis(label, anchor.nickName, 6);
    if (HeadImage && !anchor.headPhoto.empty())
        NetTexture::Create(HeadImage.get(), ZAVCommonImageUnit::GetHeadImageUrl(
                                                anchor.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    bool self = ZAVUserSessionManager::IsMySelf(anchor.userId);
    // One's own room needs no answer to hide the button. For other anchors the button is set when
    // the answer arrives.
    if (self)
        ApplyFollowButton(false);
    // The number tells apart two queries for the same anchor. Going from A to B and back to A
    // makes queries 1, 2 and 3, and a late answer to 1 fits the anchor id but not the number, so
    // it is dropped.
    unsigned query = ++m_followQuery;
    std::string anchorId = anchor.userId;
    Common::ZAVCommonModel::GetUserIsFollow(
        {this,
         [this, query, anchorId](const Common::IsFollowUser& answer) {
             // only for the anchor still shown
             if (query != m_followQuery || !currentUser || currentUser->userId != anchorId)
                 return;
             isFollow = answer.isFollow == 1;
             ApplyFollowButton(!isFollow && !ZAVUserSessionManager::IsMySelf(anchorId));
         }},
        {this, [](const std::string& message) { engine::Log::Info("[LiveMenu]: follow state: " + message); }},
        anchorId);
}

// More than a test: without a login it closes the menu, asks playback to suspend and starts the
// login. Callers must return at once on false.
bool LiveMainMenuPanel::CheckIsLogin() {
    if (ZAVUserSessionManager::IsLogin())
        return true;
    CloseUIForm();
    SuspendPlayVideo();
    if (auto* umeng = UMeng::Instance())
        umeng->Login();
    return false;
}

void LiveMainMenuPanel::SuspendPlayVideo() {
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_SUSPEND_PLAYING_STATE, std::string());
}

void LiveMainMenuPanel::ClickFollowObj() {
    if (!CheckIsLogin() || !currentUser)
        return;
    auto* ctrl = LiveCommunicationCtrl::Instance();
    if (!ctrl)
        return;
    // The state is fixed at the click, so the answer applies the change that was requested even if
    // isFollow has been updated meanwhile.
    bool unfollow = isFollow;
    std::string anchorId = currentUser->userId;
    engine::Ref<LiveMainMenuPanel> self(this);
    ctrl->RequestChangeFollowState(anchorId, !unfollow, [self, unfollow, anchorId] {
        // The user may have moved to another room before the answer came, and that anchor must not
        // get this state.
        if (!self || !self->currentUser || self->currentUser->userId != anchorId)
            return;
        self->isFollow = !unfollow;
        self->currentUser->followStatus = unfollow ? 0 : 1;
        // The button is offered just while the anchor is not followed: a successful follow hides
        // it and an unfollow shows it again.
        self->ApplyFollowButton(unfollow);
        // Written back to the room data too, because UpdateViewWithWorkInfo takes its first follow
        // state from there when the anchor is next loaded.
        if (auto* facade = LiveFacade::GetInstance();
            facade->CurrentLiveInfo && facade->CurrentLiveInfo->anchor)
            facade->CurrentLiveInfo->anchor->followStatus = self->currentUser->followStatus;
    });
    if (ZAVUserSessionManager::IsMySelf(anchorId))
        ApplyFollowButton(false);
}

void LiveMainMenuPanel::ClickHeadObj() {
    if (!CheckIsLogin())
        return;
    if (!currentUser || currentUser->userId.empty())
        ZAVCommonToastPanel::Show("当前未有正常播放数据～", false);
}

void LiveMainMenuPanel::ClickReportObj() {
    auto* ui = UIManager::GetInstance();
    auto* form = ui ? ui->CreateUiForm(PanelName::ZAV_REPORT_PANEL) : nullptr;
    // Set between creating and pushing, so the report form already knows its type when it is
    // shown. A form of another class is pushed without it.
    if (auto* report = dynamic_cast<ZAVReportPanel*>(form))
        report->reportT = ReportType::Live;
    if (form)
        ui->Push(form);
}

void LiveMainMenuPanel::ClickSettingObj() {
    if (auto* ui = UIManager::GetInstance())
        ui->ShowUIForms(PanelName::ZAV_LIVE_SETTING_PANEL);
}

void LiveMainMenuPanel::ClickLastWorkObj() {
    LiveFacade::GetInstance()->LastLive();
    // Updates at once rather than waiting up to 6 s for the timer. If the anchor has not changed
    // yet, the call does nothing and a later one picks it up.
    UpdateViewWithWorkInfo();
}

void LiveMainMenuPanel::ClickNextWorkObj() {
    LiveFacade::GetInstance()->NextLive();
    UpdateViewWithWorkInfo();
}

// Closes the whole live scene, unlike the countdown, which closes just this menu.
void LiveMainMenuPanel::ClickCloseButton() {
    LiveFacade::GetInstance()->CloseLiveScene();
}

} // namespace vr

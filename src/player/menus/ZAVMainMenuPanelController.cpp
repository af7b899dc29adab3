/*
 * Runs the playback menu over the feed. Start finds the child pictures and texts, binds the
 * controls and subscribes to the player's index changes; Display then fits the bar to the present
 * list, work and login. Clicks go on to the player, the list controller or the form manager,
 * several of them only after CheckIsLogin lets them through. Update follows the player for the
 * play button, a coroutine keeps the clock, and changes of the bullet-comment switch come in as
 * events. The arrows form is opened and closed along with this one.
 */
#include "player/menus/ZAVMainMenuPanelController.h"

#include "community/person/ZAVPersonPageController.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "engine/app/Settings.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/comments/ZAVSendBarragePanel.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/WatchSettingsController.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"

#include <fmt/format.h>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVMainMenuPanelController)

namespace {
// Compared with playVideoNum in ClickNextWorkObj: from this count on, a user who is not logged in
// is asked to log in instead of moving on.
constexpr int kGuestWorks = 20;
constexpr double kHoverSeconds = 0.3;

// Empty when there is no text for the key; EnterSmallIconObj relies on that to keep an empty tip
// from being shown.
std::string Text(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(std::string());
}

// Like RoundBackgroundOf, passes a null button or an absent child on as null, so callers test only
// the result.
engine::Text* LabelOf(engine::SceneObject* button) {
    engine::SceneObject* label = button ? button->FindDescendant("Label") : nullptr;
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

engine::Image* RoundBackgroundOf(engine::SceneObject* button) {
    engine::SceneObject* bg = button ? button->FindDescendant("RoundBg") : nullptr;
    return bg ? bg->GetComponent<engine::Image>() : nullptr;
}

void SetLabelAlpha(engine::SceneObject* button, float alpha) {
    if (engine::Text* label = LabelOf(button))
        label->color = engine::Color{1, 1, 1, alpha};
}
} // namespace

// Null without a manager, without a form of that name, or when the form is of another type;
// dynamic_cast also passes a null through. Callers have to test the result.
ZAVMainMenuPanelController* ZAVMainMenuPanelController::Loaded() {
    auto* ui = UIManager::GetInstance();
    return ui ? dynamic_cast<ZAVMainMenuPanelController*>(
                    ui->GetBaseUIFormWithName(PanelName::ZAV_MAIN_MENU_PANEL))
              : nullptr;
}

void ZAVMainMenuPanelController::Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b) {
    using C = ZAVMainMenuPanelController;
    b.Field("FeedVideoView", &C::FeedVideoView)
        .Field("interactiveMenu", &C::interactiveMenu)
        .Field("PersonObj", &C::PersonObj)
        .Field("SearchObj", &C::SearchObj)
        .Field("SettingObj", &C::SettingObj)
        .Field("BarrageObj", &C::BarrageObj)
        .Field("ShareObj", &C::ShareObj)
        .Field("LastWorkObj", &C::LastWorkObj)
        .Field("PlayerObj", &C::PlayerObj)
        .Field("NextWorkObj", &C::NextWorkObj)
        .Field("CloseObj", &C::CloseObj)
        .Field("WorkProcessBtn", &C::WorkProcessBtn)
        .Field("TimeText", &C::TimeText)
        .Field("TagObj", &C::TagObj)
        .Field("workTitleContainer", &C::workTitleContainer)
        .Field("workInfos", &C::workInfos)
        .Field("FeedLiveView", &C::FeedLiveView)
        .Field("FeedLiveHead", &C::FeedLiveHead)
        .Field("FeedLiveName", &C::FeedLiveName)
        .Field("LikeObj", &C::LikeObj)
        .Field("HeadObj", &C::HeadObj)
        .Field("HeadImage", &C::HeadImage)
        .Field("nickName", &C::nickName)
        .Field("FollowObj", &C::FollowObj)
        .Field("UserTagText", &C::UserTagText)
        .Field("LiveStatus", &C::LiveStatus)
        .Field("TopicPanel", &C::TopicPanel);
}

// Pads both parts to two digits: 7 and 5 give "07:05".
std::string ZAVMainMenuPanelController::ClockText(int hour, int minute) {
    return fmt::format("{:02}:{:02}", hour, minute);
}

void ZAVMainMenuPanelController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    CurrentUIType().PauseVideo = false;
    // The event is static and can outlive this menu, so the handle is kept for OnDestroy.
    m_barrageListener = WatchSettingsController::OnBarrageSwitchCallBack().Add(
        this, [this](bool on) { OnBarrageSwitch(on); });
    if (FeedVideoView)
        FeedVideoView->SetActive(true);
    if (FeedLiveView)
        FeedLiveView->SetActive(false);
}

// Takes off both listeners for the bullet-comment switch: the static one by its handle, the
// dispatcher's by the same object and method it was added with. Left on, they would call into a
// destroyed menu.
void ZAVMainMenuPanelController::OnDestroy() {
    WatchSettingsController::OnBarrageSwitchCallBack().Remove(m_barrageListener);
    EventDispatcher::Instance().removeEventListener(EventName::ZAV_SWITCH_BARRAGE, this,
                                                    &ZAVMainMenuPanelController::OnSwitchBarrage);
}

void ZAVMainMenuPanelController::Start() {
    ConfigView();
    ConfigListeners();
    // The cloud transfers resume with the feed, and a share link copied meanwhile is offered.
    ZAVCloudNetTaskManager::Instance()->CheckGetShare();
    // MediaCurrentIndexHandle also counts works, so subscribing twice would use up a guest's
    // allowance twice as fast.
    if (MediaController* player = MediaController::Instance())
        player->mediaCurrentIndexHandler.Add(this, [this](int index) { MediaCurrentIndexHandle(index); });
}

// Finds children by name and keeps them, since the later updates go through these members. The
// setters at the end skip members that are null, so they must come after the lookups or the first
// look would be lost.
void ZAVMainMenuPanelController::ConfigView() {
    if (PlayerObj) {
        if (auto* icon = PlayerObj->FindDescendant("Icon"))
            m_playIcon = icon->GetComponent<engine::RawImage>();
        m_playLabel = LabelOf(PlayerObj.get());
    }
    if (BarrageObj)
        if (auto* icon = BarrageObj->FindDescendant("Icon"))
            m_barrageIcon = icon->GetComponent<engine::RawImage>();
    if (TagObj)
        if (auto* label = TagObj->FindDescendant("Label"))
            m_tagText = label->GetComponent<engine::Text>();
    if (LikeObj) {
        if (auto* icon = LikeObj->FindDescendant("Icon"))
            m_likeIcon = icon->GetComponent<engine::RawImage>();
        m_likeLabel = LabelOf(LikeObj.get());
    }
    RefreshLinkStatus();
    // A setting never stored counts as on, since the default is 1; the settings form stores 0 or 1
    // under the same key.
    SetBarrageStatus(engine::Settings::GetInt("DanMuSwitch", 1) == 1);
    // Update draws only when the state changes, so the state at the start is drawn here.
    SetPlayVideoBtnImage(_videoIsPlaying);
    ShowLikeCount();
}

void ZAVMainMenuPanelController::ConfigListeners() {
    using Handler = void (ZAVMainMenuPanelController::*)(engine::SceneObject*);
    using Click = void (ZAVMainMenuPanelController::*)();
    // The handlers are held by the controls' listeners, so they carry this reference and test it
    // before each call instead of trusting a bare this.
    engine::Ref<ZAVMainMenuPanelController> self(this);
    // A control absent from the scene gives no listener and is passed over. A null enter or exit
    // leaves that hover handler untouched, as for the head, follow and close controls.
    auto bind = [&self](const engine::Ref<engine::SceneObject>& control, Click click, Handler enter,
                        Handler exit) {
        auto* l = EventTriggerListener::Get(control.get());
        if (!l)
            return;
        l->onClick = [self, click](engine::SceneObject*) {
            if (self)
                (self.get()->*click)();
        };
        if (enter)
            l->onEnter = [self, enter](engine::SceneObject* o) {
                if (self)
                    (self.get()->*enter)(o);
            };
        if (exit)
            l->onExit = [self, exit](engine::SceneObject* o) {
                if (self)
                    (self.get()->*exit)(o);
            };
    };
    using C = ZAVMainMenuPanelController;
    bind(PersonObj, &C::ClickPersonObj, &C::EnterSmallIconObj, &C::ExitSmallIconObj);
    bind(SearchObj, &C::ClickSearchObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(SettingObj, &C::ClickSettingObj, &C::EnterSmallIconObj, &C::ExitSmallIconObj);
    bind(HeadObj, &C::ClickHeadObj, nullptr, nullptr);
    bind(FollowObj, &C::ClickFollowObj, nullptr, nullptr);
    bind(LikeObj, &C::ClickLikeObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(BarrageObj, &C::ClickBarrageObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(ShareObj, &C::ClickShareObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(PlayerObj, &C::ClickPlayerObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(LastWorkObj, &C::ClickLastWorkObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(NextWorkObj, &C::ClickNextWorkObj, &C::EnterIconObj, &C::ExitIconObj);
    bind(CloseObj, &C::ClickCloseButton, nullptr, nullptr);
    bind(WorkProcessBtn, &C::ClickWorkProcessBtn, &C::EnterIconObj, &C::ExitIconObj);
    // The pointer on the bar holds the shell's hide countdown; leaving it starts the countdown again.
    if (auto* area = EventTriggerListener::Get(sceneObject())) {
        area->onEnter = [](engine::SceneObject*) {
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_MAIN_MENU_TIMER_STOP);
        };
        area->onExit = [](engine::SceneObject*) {
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_MAIN_MENU_TIMER_START);
        };
    }
    // The settings form announces a bullet-comment change both here and through
    // OnBarrageSwitchCallBack; this path brings the icon and _isSendBarrage up to date.
    EventDispatcher::Instance().addEventListener(EventName::ZAV_SWITCH_BARRAGE, this,
                                                 &ZAVMainMenuPanelController::OnSwitchBarrage);
}

void ZAVMainMenuPanelController::OnSwitchBarrage(const std::any& argument) {
    // The pointer form of any_cast gives null for a payload that is not a bool, where the value
    // form would throw; such an event is ignored.
    if (const bool* on = std::any_cast<bool>(&argument))
        SetBarrageStatus(*on);
}

void ZAVMainMenuPanelController::Display() {
    BaseUIForm::Display();
    // The arrows beside the picture are a fixed form of their own that comes and goes with the bar: left
    // up, it would count as a shown form and hold stereo 3D off for good.
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_CLICK_PLAY_VIDEO_SWITCH);
    if (interactiveMenu)
        interactiveMenu->SetActive(!MainVideoPlayListController::GetInstance().HideMainMenuInteractive());
    SwitchPlay();
    // Without this, a menu the pointer never enters or leaves would never start its countdown.
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_MAIN_MENU_TIMER_START);
    auto type = MainVideoPlayListController::GetInstance().CurrentPlayType();
    // Shown for just the two list types that ClickCloseButton knows how to leave.
    if (CloseObj)
        CloseObj->SetActive(type == PlayingListType::userwork || type == PlayingListType::search);
    StartTimeLoop();
    // Index events report only changes, so the work that is current right now is fetched here as
    // well.
    OnWorkCallBack(MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo());
    UpdateViewWithWorkInfo();
    ClearEvent();
    // IsLogin is asked first, so the user's rights are read only when someone is logged in. The
    // button follows the login at the time of showing and is not updated later by this code.
    if (WorkProcessBtn)
        WorkProcessBtn->SetActive(ZAVUserSessionManager::IsLogin() &&
                                  ZAVUserSessionManager::CurUser().IsAuditor());
}

void ZAVMainMenuPanelController::Hiding() {
    BaseUIForm::Hiding();
    if (auto* ui = UIManager::GetInstance())
        ui->CloseUIForms(PanelName::ZAV_CLICK_PLAY_VIDEO_SWITCH);
}

// Does less than Display: the arrows come back and the close button is fitted to the list type
// again, as it may have changed while the menu was covered. The work, the clock and the countdown
// are not renewed here.
void ZAVMainMenuPanelController::Redisplay() {
    BaseUIForm::Redisplay();
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_CLICK_PLAY_VIDEO_SWITCH);
    auto type = MainVideoPlayListController::GetInstance().CurrentPlayType();
    if (CloseObj)
        CloseObj->SetActive(type == PlayingListType::userwork || type == PlayingListType::search);
}

// Removes no listener: it runs the exit handlers by hand to put the buttons at rest and hide the
// tip. A button hidden while pointed at may have had no exit call and would otherwise come back
// grown and bright.
void ZAVMainMenuPanelController::ClearEvent() {
    for (auto* o : {PersonObj.get(), SearchObj.get(), SettingObj.get()})
        ExitSmallIconObj(o);
    for (auto* o : {LikeObj.get(), ShareObj.get(), BarrageObj.get(), NextWorkObj.get(), LastWorkObj.get(),
                    PlayerObj.get()})
        ExitIconObj(o);
}

// Ends a running loop before starting another, so repeated calls from Display and focus changes
// leave one loop at most. While the menu is inactive none is started; the next Display does that.
void ZAVMainMenuPanelController::StartTimeLoop() {
    if (m_clock.IsRunning())
        StopCoroutine(m_clock);
    if (sceneObject()->activeInHierarchy())
        m_clock = StartCoroutine(TimeLoop());
}

// Waits a second before the first write, so after a start the old text stands that long. The loop
// has no end of its own; StartTimeLoop stops it.
engine::Coroutine ZAVMainMenuPanelController::TimeLoop() {
    co_await engine::Seconds(1);
    while (true) {
        engine::LocalDate now = engine::Time::LocalNow();
        std::string text = ClockText(now.hour, now.minute);
        // The loop wakes each second but the text shows only minutes, so it is written just when
        // it differs.
        if (TimeText && TimeText->text() != text)
            TimeText->SetText(text);
        co_await engine::Seconds(1);
    }
}

// The argument is ignored: both gaining and losing the focus restart the clock.
void ZAVMainMenuPanelController::OnApplicationFocus(bool) {
    StartTimeLoop();
}

// Hides the play button for an item that is not a video, such as a photo. Without a current item
// the button stays as it was.
void ZAVMainMenuPanelController::SwitchPlay() {
    auto* q = MediaItemListManager::Instance();
    if (PlayerObj && q && q->CurrentItem())
        PlayerObj->SetActive(q->CurrentItem()->LocalAlbumMediaType == MediaItem::kVideo);
}

bool ZAVMainMenuPanelController::IsActiveTools() const {
    return MainVideoPlayListController::GetInstance().CurrentPlayType() == PlayingListType::userwork;
}

void ZAVMainMenuPanelController::Update() {
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    // A jump video counts as not playing, which matches ClickPlayerObj ignoring clicks during one.
    bool playing = player->IsPlaying() && !player->IsJumpVideo();
    if (playing != _videoIsPlaying) {
        // SetPlayVideoBtnImage only draws, so the new state has to be stored here, or the button
        // would be redrawn on each update.
        SetPlayVideoBtnImage(playing);
        _videoIsPlaying = playing;
    }
}

void ZAVMainMenuPanelController::SetPlayVideoBtnImage(bool playing) {
    // The label names what a click will do, the texture goes by the present state: while playing,
    // the text for "pause" stands with "player_icon".
    if (m_playLabel)
        m_playLabel->SetText(Text(playing ? "pause" : "play"));
    if (m_playIcon)
        m_playIcon->texture = engine::Resources::LoadTexture(playing ? "player_icon" : "pause_icon");
}

void ZAVMainMenuPanelController::SetBarrageStatus(bool isOn) {
    // Kept even without an icon, because ClickBarrageObj chooses its panel by this flag.
    _isSendBarrage = isOn;
    if (m_barrageIcon)
        m_barrageIcon->texture =
            engine::Resources::LoadTexture(isOn ? "barrage_icon_selected" : "barrage_icon_no_selected");
}

// Pairs with ExitIconObj. Both tween towards a fixed size, not by a factor of the present one, so
// quick moves in and out cannot make a button grow step by step.
void ZAVMainMenuPanelController::EnterIconObj(engine::SceneObject* button) {
    if (!button)
        return;
    SetLabelAlpha(button, 1);
    engine::Tweens::Scale(button->transform(), engine::Vec3{1.1f, 1.1f, 1}, kHoverSeconds);
}

void ZAVMainMenuPanelController::ExitIconObj(engine::SceneObject* button) {
    if (!button)
        return;
    SetLabelAlpha(button, 0.34f);
    engine::Tweens::Scale(button->transform(), engine::Vec3{1, 1, 1}, kHoverSeconds);
}

// One tip object serves all the small buttons: it gets the text for the button, is moved to it and
// then shown. A button that is none of the three below gets only its background lit.
void ZAVMainMenuPanelController::EnterSmallIconObj(engine::SceneObject* button) {
    if (!button)
        return;
    if (engine::Image* bg = RoundBackgroundOf(button))
        bg->color = engine::Color{1, 1, 1, 0.2f};
    const char* key = nullptr;
    // A shift to the side for each button, added to the button's own place.
    float x = 0;
    if (button == PersonObj.get())
        key = "main_page", x = 4;
    else if (button == SearchObj.get())
        key = "search", x = -8;
    else if (button == SettingObj.get())
        key = "settings", x = 16;
    if (!key || !TagObj)
        return;
    std::string text = Text(key);
    if (m_tagText)
        m_tagText->SetText(text);
    if (auto* rt = engine::RectTransform::Of(TagObj.get())) {
        // The tip stands over the button it names.
        auto* buttonRect = engine::RectTransform::Of(button);
        float over = buttonRect ? buttonRect->anchoredPosition().x : 0;
        // A settings button at x 100 puts the tip at 116. This adds anchored positions, so the tip
        // and the button must be anchored alike for it to fit; the tip's height is kept.
        rt->SetAnchoredPosition({over + x, rt->anchoredPosition().y});
    }
    // With no text the tip is not switched on, so no empty bubble appears.
    if (!text.empty())
        TagObj->SetActive(true);
}

void ZAVMainMenuPanelController::ExitSmallIconObj(engine::SceneObject* button) {
    if (!button)
        return;
    if (engine::Image* bg = RoundBackgroundOf(button))
        bg->color = engine::Color{0, 0, 0, 0};
    // Hides the shared tip without asking which button it names.
    if (TagObj)
        TagObj->SetActive(false);
}

// Returns false even when it has just asked for a login, so the click that led here ends and is
// not taken up again; the user clicks once more after logging in.
bool ZAVMainMenuPanelController::CheckIsLogin() {
    if (ZAVUserSessionManager::IsLogin())
        return true;
    if (UMeng* umeng = UMeng::Instance())
        umeng->Login();
    return false;
}

void ZAVMainMenuPanelController::ClickPersonObj() {
    if (!CheckIsLogin())
        return;
    OpenPersonPage(ZAVUserSessionManager::CurUser().userId,
                   MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo());
}

void ZAVMainMenuPanelController::OpenPersonPage(const std::string& userId,
                                                const std::shared_ptr<VidroVideoItemInfo>& work) {
    ZAVPersonPageController::OpenPersonPage(userId, work);
}

void ZAVMainMenuPanelController::ClickSearchObj() {
    if (!CheckIsLogin())
        return;
    if (BaseUIForm* form = UIManager::GetInstance()->CreateUiForm(PanelName::SEARCH_PANEL))
        UIManager::GetInstance()->Push(form);
}

void ZAVMainMenuPanelController::ClickSettingObj() {
    if (CheckIsLogin())
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_WATCH_SETTING_PANEL);
}

void ZAVMainMenuPanelController::ClickShareObj() {
    if (CheckIsLogin())
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_PRODUCT_OPERATE_PANEL);
}

void ZAVMainMenuPanelController::ClickBarrageObj() {
    if (!CheckIsLogin())
        return;
    // With bullet comments off there is nothing to send to, so the click opens the panel
    // ZAV_OPEN_BARRAGE_PANEL instead of the one for writing.
    if (!_isSendBarrage) {
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_OPEN_BARRAGE_PANEL);
        return;
    }
    BaseUIForm* form = UIManager::GetInstance()->CreateUiForm(PanelName::ZAV_SEND_BARRAGE_PANEL);
    // The callback is set before the push, so it is in place once the panel shows. The panel may
    // outlive this menu, hence the tested reference; a null form fails the cast and is also not
    // pushed below.
    if (auto* send = dynamic_cast<ZAVSendBarragePanel*>(form))
        send->sendResault = [self = engine::Ref<ZAVMainMenuPanelController>(this)](const std::string& text) {
            if (self)
                self->SendBulletchat(text);
        };
    if (form)
        UIManager::GetInstance()->Push(form);
}

// The text goes out through the bullet-comment view, which is looked up by name at each call;
// without that form the text is dropped and no event is recorded.
void ZAVMainMenuPanelController::SendBulletchat(const std::string& text) {
    auto* view = dynamic_cast<ZAVDanMuNewControl*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    if (!view)
        return;
    // Captures nothing, so the answer may come after this menu is gone. Success and failure are
    // both recorded, as "sent" or "fail".
    view->SendMsg(text, [](bool sent) {
        EventDotManager::main().DotVideo(EventDot::bulletchat, {sent ? "sent" : "fail"});
    });
}

void ZAVMainMenuPanelController::ClickPlayerObj() {
    MediaController* player = MediaController::Instance();
    if (!player || player->IsJumpVideo())
        return;
    // Asks the player itself instead of _videoIsPlaying, which is only as fresh as the last
    // Update.
    if (player->IsPlaying())
        player->Pause(true);
    else
        player->Play(true);
}

void ZAVMainMenuPanelController::ClickLastWorkObj() {
    if (MediaController* player = MediaController::Instance())
        player->Prev();
    // The new item may be of another kind, so whether the play button shows is settled again.
    SwitchPlay();
}

void ZAVMainMenuPanelController::ClickNextWorkObj() {
    // With the count at 19 a guest still moves on; at 20 the click asks for a login and the work
    // stays. Only this button is limited: ClickLastWorkObj has no such check, though index changes
    // count whichever way they went.
    if (!ZAVUserSessionManager::IsLogin() && playVideoNum >= kGuestWorks) {
        if (UMeng* umeng = UMeng::Instance())
            umeng->Login();
        return;
    }
    if (MediaController* player = MediaController::Instance())
        player->Next();
    SwitchPlay();
}

void ZAVMainMenuPanelController::ClickWorkProcessBtn() {
    // Checked again at the click, since the user may have logged out after Display showed the
    // button.
    if (ZAVUserSessionManager::IsLogin() && ZAVUserSessionManager::CurUser().IsAuditor())
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_WORK_PROCESS_SELECT_PANEL);
}

void ZAVMainMenuPanelController::ClickCloseButton() {
    auto& lists = MainVideoPlayListController::GetInstance();
    // Read before ChangeToLastListType is called, as the branches need the type that is being
    // left.
    auto type = lists.CurrentPlayType();
    if (type == PlayingListType::userwork) {
        lists.ChangeToLastListType();
        EventDispatcher::Instance().dispatchEvent(EventName::ZAV_SUSPEND_PLAYING_STATE, std::string());
        // A menu opened with a panel model is closed through that model, otherwise by itself.
        if (CurrentPanelModel())
            UIManager::GetInstance()->CloseUIForms(*CurrentPanelModel(), false);
        else
            CloseUIForm();
    } else if (type == PlayingListType::search) {
        // Leaving a search puts the app state back to None before the list changes; leaving a
        // user's works sends ZAV_SUSPEND_PLAYING_STATE instead. With other list types a click does
        // nothing.
        if (auto* state = StateManager::GetInstance())
            state->ChangeState(States::None);
        lists.ChangeToLastListType();
        UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
    }
}

void ZAVMainMenuPanelController::MediaCurrentIndexHandle(int index) {
    OnWorkCallBack(MainVideoPlayListController::GetInstance().GetVidroVideoItemInfoWithIndex(index));
    // Counts each index change, not each different work, so going back to a work already seen
    // counts again towards kGuestWorks.
    ++playVideoNum;
}

} // namespace vr

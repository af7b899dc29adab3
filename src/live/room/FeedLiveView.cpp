/*
 * Shows the live room's anchor over the feed and turns button clicks into actions. The view's
 * Start puts one listener on each button, which calls whatever handler the view holds at the time
 * of the click. The model's Start fills those handlers with its own methods, so the two Start
 * calls may run in either order. SetVideoInfo stores the current item and redraws the view from
 * it, and the click methods read that stored item. Opening pages, settings or search needs a
 * login; joining by the button and moving through the feed do not.
 */
#include "live/room/FeedLiveView.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "live/room/LiveFacade.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/core/MediaController.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/ZAVCommonImageUnit.h"

namespace vr {

ENGINE_COMPONENT(FeedLiveView)
ENGINE_COMPONENT(FeedLiveViewModel)

namespace {
constexpr double kHoverSeconds = 0.3;
}

void FeedLiveView::Describe(engine::TypeBuilder<FeedLiveView>& b) {
    using V = FeedLiveView;
    b.Field("HeadImage", &V::HeadImage)
        .Field("NickName", &V::NickName)
        .Field("FollowText", &V::FollowText)
        .Field("HeadObj", &V::HeadObj)
        .Field("FollowBtn", &V::FollowBtn)
        .Field("NextBtn", &V::NextBtn)
        .Field("PreBtn", &V::PreBtn)
        .Field("SearchBtn", &V::SearchBtn)
        .Field("PersonBtn", &V::PersonBtn)
        .Field("SettingBtn", &V::SettingBtn)
        .Field("JionLiveBtn", &V::JionLiveBtn);
}

// Each widget is optional and skipped when unset. The default head picture goes along with the
// request, and the name is shortened to kNameCharacters.
void FeedLiveView::UpdateWithModel(const VidroVideoItemInfo& item) {
    const User& author = item.author;
    if (HeadImage)
        ImageLoaderManager::Instance()->LoadCacheImage(
            HeadImage.get(),
            ZAVCommonImageUnit::GetHeadImageUrl(author.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL),
            engine::Resources::LoadTexture("default_photos"));
    if (NickName)
        NickName->SetText(TextExtension::EllipsisString(author.nickName, kNameCharacters));
}

void FeedLiveView::Start() {
    // Pairs a button with a pointer to the handler member, not with the handler's present value,
    // which may still be empty here.
    struct Entry {
        engine::Ref<engine::SceneObject>* button;
        std::function<void()> FeedLiveView::*handler;
    };
    const Entry entries[] = {{&HeadObj, &FeedLiveView::OnClickHeadObjHandler},
                             {&FollowBtn, &FeedLiveView::OnClickFollowBtnHandler},
                             {&NextBtn, &FeedLiveView::OnClickNextBtnHandler},
                             {&PreBtn, &FeedLiveView::OnClickPreBtnHandler},
                             {&SearchBtn, &FeedLiveView::OnClickSearchBtnHandler},
                             {&PersonBtn, &FeedLiveView::OnClickPersonBtnHandler},
                             {&SettingBtn, &FeedLiveView::OnClickSettingBtnHandler},
                             {&JionLiveBtn, &FeedLiveView::JionLiveEnterHandler}};
    engine::Ref<FeedLiveView> self(this);
    for (const Entry& e : entries) {
        auto* l = EventTriggerListener::Get(e.button->get());
        if (!l)
            continue;
        // Copied out of the table because the table is a local of Start, while the click callback
        // lives on in the listener.
        auto handler = e.handler;
        l->onClick = [self, handler](engine::SceneObject*) {
            // The handler is looked up at the click, so one assigned or replaced after Start is
            // still found, and an empty one does nothing.
            if (self && ((*self).*handler))
                ((*self).*handler)();
        };
        l->onEnter = [](engine::SceneObject* o) {
            if (o)
                engine::Tweens::Scale(o->transform(), engine::Vec3{1.1f, 1.1f, 1}, kHoverSeconds);
        };
        l->onExit = [](engine::SceneObject* o) {
            if (o)
                engine::Tweens::Scale(o->transform(), engine::Vec3{1, 1, 1}, kHoverSeconds);
        };
    }
}

// A button that was enlarged under the pointer when the overlay was disabled may get no exit
// event, so all of them return to normal size here.
void FeedLiveView::OnEnable() {
    for (auto* b : {HeadObj.get(), FollowBtn.get(), NextBtn.get(), PreBtn.get(), SearchBtn.get(),
                    PersonBtn.get(), SettingBtn.get(), JionLiveBtn.get()})
        if (b)
            engine::Tweens::Scale(b->transform(), engine::Vec3{1, 1, 1}, kHoverSeconds);
}

void FeedLiveViewModel::Start() {
    auto* view = FeedLiveViewObj.get();
    if (!view)
        return;
    engine::Ref<FeedLiveViewModel> self(this);
    // Wraps a method as a plain callback that tests the model first, since the view keeps these
    // callbacks and may outlive it.
    auto call = [self](void (FeedLiveViewModel::*action)()) {
        return [self, action] {
            if (self)
                ((*self).*action)();
        };
    };
    view->OnClickHeadObjHandler = call(&FeedLiveViewModel::OnClickHeadObj);
    view->OnClickSearchBtnHandler = call(&FeedLiveViewModel::OnClickSearchBtn);
    view->OnClickNextBtnHandler = call(&FeedLiveViewModel::OnClickNextBtn);
    view->OnClickPersonBtnHandler = call(&FeedLiveViewModel::OnClickPersonBtn);
    view->OnClickPreBtnHandler = call(&FeedLiveViewModel::OnClickPreBtn);
    view->OnClickSettingBtnHandler = call(&FeedLiveViewModel::OnClickSettingBtn);
    view->JionLiveEnterHandler = call(&FeedLiveViewModel::OnClickJoinLiveRoom);
}

// An empty item clears the stored one, which makes join and head clicks do nothing, but leaves the
// last name and picture on the view.
void FeedLiveViewModel::SetVideoInfo(std::shared_ptr<VidroVideoItemInfo> item) {
    _videoInfo = std::move(item);
    if (_videoInfo && FeedLiveViewObj)
        FeedLiveViewObj->UpdateWithModel(*_videoInfo);
}

// Returns false even when it has just opened the login, so the click that led here is dropped and
// not repeated after signing in.
bool FeedLiveViewModel::CheckLogin() {
    if (ZAVUserSessionManager::IsLogin())
        return true;
    if (auto* umeng = UMeng::Instance())
        umeng->Login();
    return false;
}

// Needs no login of its own. The path given here says the room was opened from the feed.
void FeedLiveViewModel::OnClickJoinLiveRoom() {
    if (_videoInfo)
        LiveFacade::GetInstance()->OpenLiveScene(_videoInfo->liveRecommendWorkInfo, LiveOpenPath::video);
}

// While the anchor is live the head works as the join button; otherwise it opens the author's
// page. The login check runs first, so a signed-out click on the head of a live anchor leads to
// the login, unlike the join button.
void FeedLiveViewModel::OnClickHeadObj() {
    if (!CheckLogin() || !_videoInfo)
        return;
    const auto& anchor = _videoInfo->liveRecommendWorkInfo.anchor;
    if (anchor && anchor->isOnLive == 1) {
        OnClickJoinLiveRoom();
        return;
    }
    ZAVMainMenuPanelController::OpenPersonPage(_videoInfo->author.userId, _videoInfo);
}

void FeedLiveViewModel::OnClickNextBtn() {
    if (auto* player = MediaController::Instance())
        player->Next();
}

void FeedLiveViewModel::OnClickPreBtn() {
    if (auto* player = MediaController::Instance())
        player->Prev();
}

// Opens the signed-in user's own page, so the id is read only after the login check.
void FeedLiveViewModel::OnClickPersonBtn() {
    if (CheckLogin())
        ZAVMainMenuPanelController::OpenPersonPage(ZAVUserSessionManager::CurUser().userId, _videoInfo);
}

void FeedLiveViewModel::OnClickSettingBtn() {
    if (CheckLogin())
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_WATCH_SETTING_PANEL);
}

void FeedLiveViewModel::OnClickSearchBtn() {
    if (!CheckLogin())
        return;
    // Creating and showing are two steps here: the form is pushed only if it could be created.
    if (BaseUIForm* form = UIManager::GetInstance()->CreateUiForm(PanelName::SEARCH_PANEL))
        UIManager::GetInstance()->Push(form);
}

} // namespace vr

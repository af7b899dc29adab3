#include "community/person/ZAVPersonPageUserListItem.h"

#include "community/person/ZAVPersonPageController.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/PointerHover.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonToastView.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageUserListItem)

engine::SceneObject* ZAVPersonPageUserListItem::Obj(const char* name) const {
    return sceneObject()->FindDescendant(name);
}

void ZAVPersonPageUserListItem::OnEnable() {
    if (auto* b = Obj("FollowButton"))
        engine::Tweens::Scale(b->transform(), 1.0f, 0.1);
}

void ZAVPersonPageUserListItem::Init() {
    m_initialised = true;
    if (auto* o = Obj("FollowButton")) {
        if (auto* b = o->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { ClickFollow(); });
        auto* hover = PointerHover::Get(o);
        hover->onEnter = [o] { engine::Tweens::Scale(o->transform(), 1.2f, 0.1); };
        hover->onExit = [o] { engine::Tweens::Scale(o->transform(), 1.0f, 0.1); };
    }
    if (auto* row = PointerHover::Get(Obj("Content"))) {
        row->onEnter = [this] {
            if (auto* back = Obj("BackImage"))
                back->SetActive(true);
        };
        row->onExit = [this] {
            if (auto* back = Obj("BackImage"))
                back->SetActive(false);
        };
        row->onClick = [this] {
            if (!UserFans.userId.empty())
                ZAVPersonPageController::OpenPersonPage(UserFans.userId);
        };
    }
}

void ZAVPersonPageUserListItem::UpdateItemWithData(const ZAVUserFans& user) {
    UserFans = user;
    if (auto* b = Obj("FollowButton"))
        b->SetActive(user.userId != ZAVUserSessionManager::CurUser().userId);
    if (auto* o = Obj("HeadImage"))
        if (auto* raw = o->GetComponent<engine::RawImage>())
            NetTexture::Create(raw, ZAVCommonImageUnit::GetHeadImageUrl(
                                        user.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
    if (auto* o = Obj("UserName"))
        TextExtension::SetTextWithEllipsis(o->GetComponentInChildren<engine::Text>(true), user.nickName, 8);
    UpdateFollowButtonState(user.followStatus > 0);
}

void ZAVPersonPageUserListItem::UpdateFollowButtonState(bool followed) {
    auto* o = Obj("FollowButton");
    if (!o)
        return;
    if (auto* image = o->GetComponent<engine::Image>())
        image->color = followed ? engine::Color{1, 1, 1, 0.2f} : engine::Color{1, 0.1f, 0.3f, 1};
    if (auto* t = o->GetComponentInChildren<engine::Text>(true))
        t->SetText(LauguageMgr::GetInstance().ShowText(followed ? "unfollow" : "follow").value_or(""));
}

void ZAVPersonPageUserListItem::ClickFollow() {
    // The answer is for the user tapped: a row refilled with someone else meanwhile keeps its new look.
    std::string id = UserFans.userId;
    bool follow = UserFans.followStatus <= 0;
    OnRequestSuccessDelegate<SimpleUserInfo> success{this, [this, id, follow](const SimpleUserInfo&) {
                                                         if (UserFans.userId != id) {
                                                             if (followChanged)
                                                                 followChanged(id, follow ? 1 : 0);
                                                             return;
                                                         }
                                                         UserFans.followStatus = follow ? 1 : 0;
                                                         if (followChanged)
                                                             followChanged(id, UserFans.followStatus);
                                                         UpdateFollowButtonState(follow);
                                                     }};
    OnRequestFailDelegate failure{
        this, [](const std::string& message) { ZAVCommonToastView::ShowToastViewWithText(message); }};
    if (follow)
        QHUserAPI::FollowUser(id, std::move(success), std::move(failure));
    else
        QHUserAPI::UnFollowUser(id, std::move(success), std::move(failure));
}

} // namespace vr

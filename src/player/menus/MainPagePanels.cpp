/*
 * Drives the follow panel, the song panel and the pedestal around the player. Data comes from the
 * play list: each change of video hands its entry to the panels, which keep it as the current
 * work, redraw from it and read it again on a click. Motion takes another path: pointer events
 * only set animator parameters, and hooks on the animator's states then switch lights, tips,
 * avatar and pedestal, finding their targets by object name. The entry is shared, so a follow
 * recorded in it is still known when the same entry is shown again.
 */
#include "player/menus/MainPagePanels.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "widgets/images/ZAVImageManager.h"
#include "widgets/images/ZAVImagesAnimation.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVFollowPanelScripts)
ENGINE_COMPONENT(ZAVFollowButtonAniScript)
ENGINE_COMPONENT(ZAVAvatarButtonAniScript)
ENGINE_COMPONENT(ZAVFollowPanelContainerScript)
ENGINE_COMPONENT(ZAVCDPanelContainerScript)
ENGINE_COMPONENT(ZAVCDPanelAniScript)
ENGINE_COMPONENT(MotivationPlane)
ENGINE_COMPONENT(SpherePlayerSwitchover)
ENGINE_COMPONENT(FollowPanelUpScaleState)
ENGINE_COMPONENT(FollowPanelDownScaleState)
ENGINE_COMPONENT(FollowButtonFollowState)
ENGINE_COMPONENT(FollowButtonCompleteFollow)
ENGINE_COMPONENT(AvatarFlipStateScript)
ENGINE_COMPONENT(CDUpScaleState)
ENGINE_COMPONENT(CDDownScaleState)

namespace {

// Used as a lookup key, so the spelling has to match the scene object. This object carries the
// button's script, and its picture is a descendant under the next name.
constexpr const char* kFollowButton = "MianPageFollowButton";
// The follow button's state hooks find it under this name.
constexpr const char* kFollowButtonImage = "MainPageFollowButton";

// Looks the object up anew on each call and gives null when the object or the component is
// missing, which is why the hooks test each result before use.
template <typename T> T* Named(const char* name) {
    engine::SceneObject* o = engine::SceneObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

std::string OldText(const char* key) {
    return ZAVLanguageCTL::Instance().getLocalizationText(key);
}

bool IsAdvert(const VidroVideoItemInfo& work) {
    return work.vtype == 2;
}

// An entry without advert data gives an empty string instead of a null access.
std::string AdSite(const VidroVideoItemInfo& work) {
    return work.adInfo ? work.adInfo->adSite : std::string();
}

void ShowLoginTip() {
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
}

// Both panels move the same pedestal, so the state entered last decides how it stands.
void Pedestal(bool extend) {
    if (auto* pedestal = Named<MotivationPlane>(MotivationPlane::kObjectName))
        pedestal->PlayMotivationPlaneAnim(extend);
}

// The light object is hidden or shown as a whole, and its animation paused or played with it. An
// empty reference, as FindLights gives for a missing child, is accepted and does nothing.
void Lights(engine::Ref<ZAVImagesAnimation>& lights, bool on) {
    if (!lights)
        return;
    lights->sceneObject()->SetActive(on);
    if (on)
        lights->Play();
    else
        lights->Pause();
}

engine::Ref<ZAVImagesAnimation> FindLights(engine::SceneObject* container, const char* child) {
    engine::SceneObject* o = container->FindDescendant(child);
    return o ? engine::Ref<ZAVImagesAnimation>(o->GetComponent<ZAVImagesAnimation>())
             : engine::Ref<ZAVImagesAnimation>();
}

// Writes the text only; whether the tip is visible is decided by ShowTip when an animator state
// calls for it.
void SetTip(engine::SceneObject* panel, const std::string& text) {
    if (auto* tip = panel->FindDescendant("MainPageTipPanel"))
        if (auto* label = tip->FindDescendant("TextKRL"))
            if (auto* t = label->GetComponent<engine::Text>())
                t->SetText(text);
}

// The scene names no pictures (a scene that cannot find one is refused whole); the panels take theirs here.
void DefaultPicture(engine::SceneObject* o, const char* texture) {
    // Fills only an image that has no texture yet, so a picture set earlier is not overwritten.
    if (auto* image = o ? o->GetComponent<engine::RawImage>() : nullptr)
        if (!image->texture)
            image->texture = engine::Resources::LoadTexture(texture);
}

void ShowTip(engine::SceneObject* panel, bool show) {
    auto* tip = panel->FindDescendant("MainPageTipPanel");
    if (!tip)
        return;
    auto* label = tip->FindDescendant("TextKRL");
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    // A tip is never shown empty: a work without a song leaves "" in the label, so showing the
    // song panel's tip then keeps it hidden. Hiding works whatever the label holds.
    tip->SetActive(show && text && !text->text().empty());
}

} // namespace

// The follow panel.

void ZAVFollowPanelScripts::Awake() {
    DefaultPicture(sceneObject()->FindDescendant(ZAVAvatarButtonAniScript::kObjectName), "default_photos");
    DefaultPicture(sceneObject()->FindDescendant(kFollowButtonImage), "followButton_notFollow");
    if (auto* avatar = sceneObject()->FindDescendant(ZAVAvatarButtonAniScript::kObjectName))
        if (auto* l = EventTriggerListener::Get(avatar))
            l->onClick = [this](engine::SceneObject*) { ClickAvatar(); };
    if (auto* l = EventTriggerListener::Get(sceneObject())) {
        l->onEnter = [this](engine::SceneObject*) {
            // The flag is set before the trigger, so the animator already knows that the pointer
            // is inside when it is told to rise.
            MarkMouseInFollow();
            PlayUPAndScaleAni();
        };
        l->onExit = [this](engine::SceneObject*) { MarkMouseExitFollowAndPlayDown(); };
    }
}

void ZAVFollowPanelScripts::Start() {
    ani = sceneObject()->GetComponent<engine::Animator>();
    // The play-list model is made on first use, so it is asked for once the scene stands.
    m_playChange = MainVideoPlayListController::GetInstance().AddOnPlayVideoChangeAction(
        {this, [this](const MainVideoPlayListController::Entry& e) {
             if (e)
                 RefreshView(e);
         }});
    // Draws the work already playing, without waiting for the next change of video.
    if (auto e = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo())
        RefreshView(e);
}

void ZAVFollowPanelScripts::OnDestroy() {
    MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChange);
}

void ZAVFollowPanelScripts::PlayUPAndScaleAni() {
    if (!ani)
        return;
    const std::string& state = ani->currentState();
    // In these two states the trigger is not sent, so entering the panel again does not ask for
    // the same rise twice.
    if (state == "Base Layer.ScaledState" || state == "Base Layer.FollowPanelWaitAnimation")
        return;
    ani->SetTrigger("ToUpScale");
}

void ZAVFollowPanelScripts::PlayDownAndScaleAni() {
    if (ani)
        ani->SetTrigger("ToNormal");
}

void ZAVFollowPanelScripts::MarkMouseInFollow() {
    if (ani)
        ani->SetBool("MouseInFollow", true);
}

void ZAVFollowPanelScripts::MarkMouseExitFollow() {
    if (ani)
        ani->SetBool("MouseInFollow", false);
}

void ZAVFollowPanelScripts::MarkMouseExitFollowAndPlayDown() {
    MarkMouseExitFollow();
    PlayDownAndScaleAni();
}

void ZAVFollowPanelScripts::MarkMouseInAvatar() {
    if (ani)
        ani->SetBool("MouseInAvatar", true);
}

void ZAVFollowPanelScripts::MarkMouseExitAvatar() {
    if (ani)
        ani->SetBool("MouseInAvatar", false);
}

engine::Text* ZAVFollowPanelScripts::TipText() const {
    auto* tip = sceneObject()->FindDescendant("MainPageTipPanel");
    auto* label = tip ? tip->FindDescendant("TextKRL") : nullptr;
    return label ? label->GetComponent<engine::Text>() : nullptr;
}

void ZAVFollowPanelScripts::ActiveNickName() {
    ShowTip(sceneObject(), true);
}

void ZAVFollowPanelScripts::DeactiveNickName() {
    ShowTip(sceneObject(), false);
}

// Needs a non-null entry, as it reads it at once; both callers in Start check for that.
void ZAVFollowPanelScripts::RefreshView(const std::shared_ptr<VidroVideoItemInfo>& work) {
    currentWork = work;
    const bool advert = IsAdvert(*work);
    engine::SceneObject* button = sceneObject()->FindDescendant(kFollowButton);
    if (auto* image = button ? button->FindDescendant(kFollowButtonImage) : nullptr) {
        // A completed follow leaves this image hidden and with the followed picture, through the
        // two follow button hooks. Both are undone here, or the next author's button would stay
        // invisible.
        image->SetActive(true);
        if (auto* i = image->GetComponent<engine::RawImage>())
            i->texture = engine::Resources::LoadTexture(advert ? "AvatarADLink" : "followButton_notFollow");
    }
    // The tip is the author's name, except for an advert without adTopViewStyle, which gets the
    // general advert label.
    std::string tip = work->author.nickName;
    if (advert && !work->adTopViewStyle)
        tip = OldText("Vesk广告");
    SetTip(sceneObject(), tip);
    if (auto* avatar = sceneObject()->FindDescendant(ZAVAvatarButtonAniScript::kObjectName)) {
        // With no head photo given, nothing is loaded and the avatar keeps its present picture.
        if (!work->author.headPhoto.empty())
            if (auto* image = avatar->GetComponent<engine::RawImage>())
                ZAVImageManager::LoadImageToComponent(work->author.headPhoto, image);
        if (auto* script = avatar->GetComponent<ZAVAvatarButtonAniScript>())
            script->isAD = advert;
    }
    // The script has the last word on the button: it hides the whole object for an author who is
    // already followed or is the user.
    if (auto* script = button ? button->GetComponent<ZAVFollowButtonAniScript>() : nullptr)
        script->SetWorkInfo(work);
}

void ZAVFollowPanelScripts::ClickAvatar() {
    // The local copy keeps the entry alive for the whole click, even if a called function brings a
    // new current work.
    const auto work = currentWork;
    if (!work)
        return;
    // Adverts are dealt with before the login check, so a guest gets the toast or the advert's
    // page and not the login tip.
    if (IsAdvert(*work)) {
        if (work->adTopViewStyle)
            ZAVToastPanel::Show(OldText("广告视频暂不支持该功能"));
        else
            engine::Application::OpenURL(AdSite(*work));
        return;
    }
    if (!ZAVUserSessionManager::IsLogin()) {
        ShowLoginTip();
        return;
    }
    ZAVMainMenuPanelController::OpenPersonPage(work->author.userId, work);
}

// The follow button.

void ZAVFollowButtonAniScript::Awake() {
    ani = sceneObject()->GetComponent<engine::Animator>();
    if (auto* l = EventTriggerListener::Get(sceneObject())) {
        l->onClick = [this](engine::SceneObject*) { ButtonOnClick(); };
        l->onEnter = [this](engine::SceneObject*) { MarkInScaled(); };
        l->onExit = [this](engine::SceneObject*) { MarkExitScaled(); };
    }
}

void ZAVFollowButtonAniScript::MarkInScaled() {
    // ToScale is 0 with the pointer outside, 1 after it enters and 2 in the second stage. Entering
    // writes 1 only from 1 or below, so a button at 2 is not set back: enter gives 1,
    // PlaySecondScaleAni 2, another enter leaves 2, and leaving gives 0.
    if (ani && ani->GetInteger("ToScale") <= 1)
        ani->SetInteger("ToScale", 1);
}

void ZAVFollowButtonAniScript::MarkExitScaled() {
    if (ani)
        ani->SetInteger("ToScale", 0);
}

void ZAVFollowButtonAniScript::StopUPAndScaleAni() {
    // Writes 1 without a test, so unlike MarkInScaled it also brings a button at 2 back to 1.
    if (ani)
        ani->SetInteger("ToScale", 1);
}

void ZAVFollowButtonAniScript::PlaySecondScaleAni() {
    // The second stage is reached only from 1; once the pointer has left and the value is 0, this
    // does nothing.
    if (ani && ani->GetInteger("ToScale") == 1)
        ani->SetInteger("ToScale", 2);
}

void ZAVFollowButtonAniScript::SetWorkInfo(const std::shared_ptr<VidroVideoItemInfo>& work) {
    currentWork = work;
    // With no work the relation is -1, which matches neither value tested below.
    const int relation = work ? work->author.relation : -1;
    // Either the relation or followStatus is enough. ButtonOnClick writes only followStatus, so an
    // author followed a moment ago counts as followed here although the entry's relation is still
    // the old one.
    const bool followed = work && (relation == 1 || relation == 3 || work->author.followStatus == 1);
    // Nobody follows themselves.
    const bool own = work && ZAVUserSessionManager::IsLogin() &&
                     work->author.userId == ZAVUserSessionManager::CurUser().userId;
    sceneObject()->SetActive(!followed && !own);
    // Puts the animator back to its idle state, so that a follow played for the last work does not
    // carry over to this one.
    if (ani && !followed)
        ani->Play("Idle");
}

void ZAVFollowButtonAniScript::ButtonOnClick() {
    const auto work = currentWork;
    if (!work) {
        ZAVToastPanel::Show(" RecommendWorkInfo currentWork is null");
        return;
    }
    // Comes before the login check, so the link opens for a guest too.
    if (work->vtype != 1) {
        engine::Application::OpenURL(AdSite(*work));
        return;
    }
    // A follow needs a user, as the menu bar's does.
    if (!ZAVUserSessionManager::IsLogin()) {
        ShowLoginTip();
        return;
    }
    if (work->author.userId.empty())
        return;
    // The entry travels with the request, since currentWork may be another one when the answer
    // comes.
    QHUserAPI::FollowUser(
        work->author.userId,
        {this,
         [this, work](const SimpleUserInfo&) {
             // Only the record and a trigger are set here; the picture changes later, when the
             // state hooks see the follow states end.
             work->author.followStatus = 1;
             // The answer to an entry no longer shown changes only its record.
             if (work == currentWork && ani)
                 ani->SetTrigger("ToClick");
             // The menu bar shows the same author's follow state.
             if (auto* bar = ZAVMainMenuPanelController::Loaded(); bar && bar->CurrentWork() == work)
                 bar->UpdateViewWithWorkInfo();
         }},
        {this, [](const std::string& message) { ZAVCommonToastPanel::Show(message, false); }});
}

// The avatar.

void ZAVAvatarButtonAniScript::Awake() {
    ani = sceneObject()->GetComponent<engine::Animator>();
}

void ZAVAvatarButtonAniScript::PlayUPAndScaleAni() {
    if (!ani)
        return;
    // The two flags are kept opposite: flipping means not normal, and StopUPAndScaleAni sets both
    // the other way round.
    ani->SetBool("Flip", true);
    ani->SetBool("IsNormal", false);
}

void ZAVAvatarButtonAniScript::StopUPAndScaleAni() {
    if (ani) {
        ani->SetBool("Flip", false);
        ani->SetBool("IsNormal", true);
    }
    // The rotation is reset after a delay of 0.3 and not at once, and this happens even when there
    // is no animator.
    Invoke(
        "DownAni", [this] { DownAni(); }, 0.3);
}

void ZAVAvatarButtonAniScript::DownAni() {
    sceneObject()->transform().SetLocalRotation(engine::Quat{});
}

// The lights of the panel frames.

void ZAVFollowPanelContainerScript::Start() {
    // Until this has run the reference is empty, and turning the lights on or off changes nothing.
    lightScript = FindLights(sceneObject(), "FollowLight");
}

void ZAVFollowPanelContainerScript::TurnOnLights() {
    Lights(lightScript, true);
    // Sent even when no lights were found, so looking at the panel still counts as an operation;
    // turning them off sends nothing.
    EventDispatcher::Instance().dispatchEvent(EventName::RECORD_OPERATOR_TIME, std::string());
}

void ZAVFollowPanelContainerScript::TurnOffLights() {
    Lights(lightScript, false);
}

void ZAVCDPanelContainerScript::Start() {
    lightScript = FindLights(sceneObject(), "CDLight");
}

void ZAVCDPanelContainerScript::TurnOnLights() {
    Lights(lightScript, true);
    EventDispatcher::Instance().dispatchEvent(EventName::RECORD_OPERATOR_TIME, std::string());
}

void ZAVCDPanelContainerScript::TurnOffLights() {
    Lights(lightScript, false);
}

// The song panel.

void ZAVCDPanelAniScript::Start() {
    ani = sceneObject()->GetComponent<engine::Animator>();
    DefaultPicture(sceneObject()->FindDescendant("CoverImage"), "default_photos");
    // The handler passes on real entries only, because RefreshView reads the entry without a
    // check.
    m_playChange = MainVideoPlayListController::GetInstance().AddOnPlayVideoChangeAction(
        {this, [this](const MainVideoPlayListController::Entry& e) {
             if (e)
                 RefreshView(e);
         }});
    if (auto* l = EventTriggerListener::Get(sceneObject())) {
        l->onClick = [this](engine::SceneObject*) { CDButtonClicked(); };
        l->onEnter = [this](engine::SceneObject*) { PlayUPAndScaleAni(); };
        l->onExit = [this](engine::SceneObject*) { PlayDownAndScaleAni(); };
    }
    if (auto e = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo())
        RefreshView(e);
}

void ZAVCDPanelAniScript::OnDestroy() {
    MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChange);
}

void ZAVCDPanelAniScript::PlayUPAndScaleAni() {
    if (ani)
        ani->SetTrigger("ToUpScale");
}

void ZAVCDPanelAniScript::PlayDownAndScaleAni() {
    if (ani)
        ani->SetTrigger("ToNormal");
}

void ZAVCDPanelAniScript::ActiveTitle() {
    ShowTip(sceneObject(), true);
}

void ZAVCDPanelAniScript::DeactiveTitle() {
    ShowTip(sceneObject(), false);
}

void ZAVCDPanelAniScript::RefreshView(const std::shared_ptr<VidroVideoItemInfo>& work) {
    currentWork = work;
    std::string tip;
    std::string cover;
    if (IsAdvert(*work)) {
        // An advert has its title built from a name and a localised ending: with adTopViewStyle
        // and the nickname "Ann" it is "Ann" plus the ending, otherwise the advert label plus the
        // ending. Its cover is the author's photo.
        tip = (work->adTopViewStyle ? work->author.nickName : OldText("Vesk广告")) + OldText("的音乐");
        cover = work->author.headPhoto;
    } else {
        // Without a song both stay empty, which hides the title and skips the loading of a cover.
        tip = work->song ? work->song->name : std::string();
        cover = work->song ? work->song->icon : std::string();
    }
    SetTip(sceneObject(), tip);
    // A work without a song keeps the cover it had.
    if (!cover.empty())
        if (auto* o = sceneObject()->FindDescendant("CoverImage"))
            if (auto* image = o->GetComponent<engine::RawImage>())
                ZAVImageManager::LoadImageToComponent(cover, image);
}

void ZAVCDPanelAniScript::CDButtonClicked() {
    const auto work = currentWork;
    if (!work) {
        ZAVToastPanel::Show("获取推荐视频 RecommendWorkInfo is null");
        EventDispatcher::Instance().dispatchEvent(EventName::HIDE_MENU_POP, std::string());
        return;
    }
    // The order of the tests decides what the user is told: an advert gets its toast even for a
    // guest, and the login tip appears only for a work that could be used.
    if (IsAdvert(*work)) {
        ZAVToastPanel::Show(OldText("广告视频暂不支持该功能"));
        return;
    }
    if (!ZAVUserSessionManager::IsLogin()) {
        ShowLoginTip();
        return;
    }
    UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_SHOOT_SAME_VIDEO_PANEL);
}

// The pedestal.

void MotivationPlane::Awake() {
    // A missing child or animator gives an empty reference, and each side is tested on its own, so
    // the other side still moves.
    auto plane = [this](const char* name) {
        engine::SceneObject* o = sceneObject()->FindDescendant(name);
        return engine::Ref<engine::Animator>(o ? o->GetComponent<engine::Animator>() : nullptr);
    };
    RightPlane = plane("RightPlane");
    LeftPlane = plane("LeftPlane");
}

void MotivationPlane::PlayExtendPlaneAnim() {
    if (RightPlane)
        RightPlane->Play("RightPlaneExpand");
    if (LeftPlane)
        LeftPlane->Play("LeftPlaneExpand");
}

void MotivationPlane::PlayShortenPlaneAnim() {
    if (RightPlane)
        RightPlane->Play("RightPlaneShorten");
    if (LeftPlane)
        LeftPlane->Play("LeftPlaneShorten");
}

void MotivationPlane::PlayMotivationPlaneAnim(bool extend) {
    if (extend)
        PlayExtendPlaneAnim();
    else
        PlayShortenPlaneAnim();
}

void SpherePlayerSwitchover::Awake() {
    sceneObject()->SetActive(true);
}

void SpherePlayerSwitchover::Start() {
    if (auto* l = EventTriggerListener::Get(sceneObject()))
        l->onClick = [](engine::SceneObject*) {};
}

// State hooks.

void PanelStateHook::Start() {
    // The hook listens to the animator on its own object. Without one it registers nothing and
    // stays silent.
    auto* animator = sceneObject()->GetComponent<engine::Animator>();
    if (!animator)
        return;
    // The animator reports its states by name to each listener, so several hooks can share one
    // animator, each answering only to its own stateName.
    animator->stateEntered.Add(this, [this](const std::string& s) {
        if (s == stateName)
            OnStateEnter();
    });
    animator->stateExited.Add(this, [this](const std::string& s) {
        if (s == stateName)
            OnStateExit();
    });
}

void FollowPanelUpScaleState::OnStateEnter() {
    // Lights and pedestal start with the rise; the avatar's flip and the name wait until this
    // state ends.
    if (auto* c = Named<ZAVFollowPanelContainerScript>(ZAVFollowPanelContainerScript::kObjectName))
        c->TurnOnLights();
    Pedestal(true);
}

void FollowPanelUpScaleState::OnStateExit() {
    if (auto* avatar = Named<ZAVAvatarButtonAniScript>(ZAVAvatarButtonAniScript::kObjectName))
        avatar->PlayUPAndScaleAni();
    if (auto* panel = Named<ZAVFollowPanelScripts>(ZAVFollowPanelScripts::kObjectName))
        panel->ActiveNickName();
}

void FollowPanelDownScaleState::OnStateEnter() {
    // The way down undoes everything on entry: the name, the lights, the avatar's flip and the
    // pedestal, so the exit has nothing left to do.
    if (auto* panel = Named<ZAVFollowPanelScripts>(ZAVFollowPanelScripts::kObjectName))
        panel->DeactiveNickName();
    if (auto* c = Named<ZAVFollowPanelContainerScript>(ZAVFollowPanelContainerScript::kObjectName))
        c->TurnOffLights();
    if (auto* avatar = Named<ZAVAvatarButtonAniScript>(ZAVAvatarButtonAniScript::kObjectName))
        avatar->StopUPAndScaleAni();
    Pedestal(false);
}

void FollowPanelDownScaleState::OnStateExit() {}

void FollowButtonFollowState::OnStateEnter() {}

void FollowButtonFollowState::OnStateExit() {
    // Swaps the picture once the follow state is over; it stays until RefreshView loads the one
    // for the next work.
    if (engine::SceneObject* o = engine::SceneObject::Find(kFollowButtonImage))
        if (auto* image = o->GetComponent<engine::RawImage>())
            image->texture = engine::Resources::LoadTexture("followButton_followed");
}

void FollowButtonCompleteFollow::OnStateEnter() {}

void FollowButtonCompleteFollow::OnStateExit() {
    // Clears the pointer flag of the panel, then hides the follow picture, which RefreshView shows
    // again for the next work.
    if (auto* panel = Named<ZAVFollowPanelScripts>(ZAVFollowPanelScripts::kObjectName))
        panel->MarkMouseExitFollow();
    if (engine::SceneObject* o = engine::SceneObject::Find(kFollowButtonImage))
        o->SetActive(false);
}

void AvatarFlipStateScript::OnStateEnter() {}
void AvatarFlipStateScript::OnStateExit() {}

void CDUpScaleState::OnStateEnter() {
    // Same order as in the follow panel: lights and pedestal at the start of the rise, the title
    // when it ends.
    if (auto* c = Named<ZAVCDPanelContainerScript>(ZAVCDPanelContainerScript::kObjectName))
        c->TurnOnLights();
    Pedestal(true);
}

void CDUpScaleState::OnStateExit() {
    if (auto* panel = Named<ZAVCDPanelAniScript>(ZAVCDPanelAniScript::kObjectName))
        panel->ActiveTitle();
}

void CDDownScaleState::OnStateEnter() {
    if (auto* panel = Named<ZAVCDPanelAniScript>(ZAVCDPanelAniScript::kObjectName))
        panel->DeactiveTitle();
    Pedestal(false);
}

void CDDownScaleState::OnStateExit() {
    // The song panel's lights stay on during the way down and go off at its end, while the follow
    // panel's go off at its start.
    if (auto* c = Named<ZAVCDPanelContainerScript>(ZAVCDPanelContainerScript::kObjectName))
        c->TurnOffLights();
}

} // namespace vr

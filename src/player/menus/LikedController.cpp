/*
 * Runs one like button over a work that can change at any moment. Each play-list change binds a
 * new entry, and a click shows the expected result at once while the request travels. With a work
 * bound, the click moves only the picture and the label: the stored status and count stay as they
 * were until a good answer replaces them, or a failed one draws them again. The request remembers
 * the entry it was made for, so a good answer that comes after a change of video updates that
 * entry's record and leaves the button alone.
 */
#include "player/menus/LikedController.h"

#include "engine/resources/Resources.h"
#include "engine/ui/ParticleEffect.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/framework/ZentraHelper.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

#include <algorithm>
#include <climits>

namespace vr {

ENGINE_COMPONENT(LikedController)
ENGINE_COMPONENT(ZAVLikedHeartController)

namespace {

constexpr const char* kHeartTemplate = "HeartLaunchObject";
// Where in the click animation the heart fills.
constexpr double kClickMid = 0.2;

// Counts are worked out in long long and then cut to the range of int: -1 gives 0, and 3000000000
// gives 2147483647.
int Clamped(long long n) {
    return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX));
}

// A missing root, descendant or component gives null, so the result can go straight into a
// reference that is tested later.
template <typename T> T* ChildComponent(engine::SceneObject* root, const char* name) {
    engine::SceneObject* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

} // namespace

void LikedController::Awake() {
    engine::SceneObject* self = sceneObject();
    // Only empty references are looked up, here and below, so one set before this runs is kept.
    if (!AnimationHelper)
        AnimationHelper = ChildComponent<engine::RawImage>(self, "AnimationHelper");
    if (!AnimaBg)
        AnimaBg = ChildComponent<engine::RawImage>(self, "AnimaBg");
    if (!LikedNum)
        LikedNum = self->FindDescendant("LikedNum");
    if (!LikedFocusAnima)
        LikedFocusAnima = self->FindDescendant("LikedFocusAnima");
    if (!BuLinBuLinAnima)
        BuLinBuLinAnima = self->FindDescendant("BuLinBuLinAnima");
    // Both this listener and the play-list handler below are taken back in OnDestroy, the first by
    // the same arguments, the second by the number kept in m_playChange.
    EventDispatcher::Instance().addEventListener(EventName::DOUBLE_CLICK_SHOW_LINED, this,
                                                 &LikedController::DoubleClickShowLinked);
    m_playChange = MainVideoPlayListController::GetInstance().AddOnPlayVideoChangeAction(
        {this, [this](const MainVideoPlayListController::Entry& e) { OnRecommendWorkCall(e); }});
    // The overlay follows the button, so it starts transparent to leave the button's own picture
    // visible.
    if (AnimationHelper)
        AnimationHelper->color = engine::Color::Clear();
    if (auto* l = EventTriggerListener::Get(self)) {
        l->onEnter = [this](engine::SceneObject*) { OnEnter(); };
        l->onExit = [this](engine::SceneObject*) { OnExit(); };
        l->onClick = [this](engine::SceneObject*) { OnClick(); };
    }
}

void LikedController::Start() {
    // The placeholder comes first and is replaced at once if a work is already playing; asking for
    // the current entry here spares waiting for the next change of video.
    InitLikeStatus(false, kPlaceholderCount);
    if (auto e = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo())
        OnRecommendWorkCall(e);
}

void LikedController::OnDestroy() {
    EventDispatcher::Instance().removeEventListener(EventName::DOUBLE_CLICK_SHOW_LINED, this,
                                                    &LikedController::DoubleClickShowLinked);
    MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChange);
    if (PingInstance)
        engine::Destroy(PingInstance.get());
}

void LikedController::LateUpdate() {
    // The overlay follows the button wherever the scene moves it.
    const engine::Vec3 at = transform().position();
    if (AnimationHelper)
        AnimationHelper->sceneObject()->transform().SetPosition(at);
    if (AnimaBg)
        AnimaBg->sceneObject()->transform().SetPosition(at);
}

engine::Animator* LikedController::ButtonAnimator() const {
    return sceneObject()->GetComponent<engine::Animator>();
}

engine::Animator* LikedController::CountAnimator() const {
    return LikedNum ? LikedNum->GetComponent<engine::Animator>() : nullptr;
}

void LikedController::ShowCount(int count) {
    if (auto* label = LikedNum ? LikedNum->GetComponent<engine::Text>() : nullptr)
        label->SetText(std::to_string(count));
}

// Sets status, count, picture and label together, so they agree after it. The white colour matters
// too: it brings back the picture that OverlayOn made transparent.
void LikedController::InitLikeStatus(bool liked, int count) {
    LikedStatus = liked;
    LikedCount = count;
    if (auto* image = sceneObject()->GetComponent<engine::RawImage>()) {
        image->texture = engine::Resources::LoadTexture(liked ? "LikedIcon" : "UnLikedIcon");
        image->color = engine::Color::White();
    }
    ShowCount(count);
}

void LikedController::OnRecommendWorkCall(const std::shared_ptr<VidroVideoItemInfo>& entry) {
    // A null entry keeps the last work bound instead of blanking the button.
    if (!entry)
        return;
    m_entry = entry;
    CurrentUserId = entry->author.userId;
    CurrentWorkId = entry->workId;
    InitLikeStatus(entry->isLike == 1, Clamped(entry->likeNum));
}

void LikedController::OnEnter() {
    if (LikedFocusAnima)
        LikedFocusAnima->SetActive(true);
    if (auto* a = ButtonAnimator())
        a->Play("OnFocunAnima");
    if (auto* a = CountAnimator())
        a->Play("TextAnimaClip");
    EventDispatcher::Instance().dispatchEvent(EventName::RECORD_OPERATOR_TIME, std::string());
}

void LikedController::OnExit() {
    auto* a = ButtonAnimator();
    // While the click clip plays, leaving the button changes nothing; playing "Default" here would
    // cut the heart animation short.
    if (a && a->currentState() == "OnClickAnimaClip")
        return;
    if (AnimationHelper)
        AnimationHelper->color = engine::Color::Clear();
    if (LikedFocusAnima)
        LikedFocusAnima->SetActive(false);
    if (a)
        a->Play("Default");
    if (auto* c = CountAnimator())
        c->Play("TextAnimaDefault");
    if (BuLinInstance) {
        engine::Destroy(BuLinInstance.get());
        BuLinInstance = nullptr;
    }
}

// Swaps the button's own picture for the overlay, so that the unlike animation is not drawn over a
// second heart. InitLikeStatus makes the picture visible again.
void LikedController::OverlayOn() {
    if (AnimationHelper)
        AnimationHelper->color = engine::Color::White();
    if (AnimaBg)
        AnimaBg->sceneObject()->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    if (auto* image = sceneObject()->GetComponent<engine::RawImage>())
        image->color = engine::Color::Clear();
}

void LikedController::PlayHeart() {
    // The burst is made on the first like and kept, so later likes only replay its effect.
    if (!PingInstance) {
        auto heart = engine::Resources::LoadTemplate(kHeartTemplate);
        if (!heart)
            return;
        PingInstance = engine::Instantiate(heart);
    }
    if (auto* effect = ZentraHelper::GetTheChildNodeComponetScripts<engine::ParticleEffect>(
            PingInstance.get(), "HeartLaunch"))
        effect->Play();
}

void LikedController::OnClick() {
    if (!ZAVUserSessionManager::IsLogin()) {
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
        return;
    }
    // One request per state change: a click while the last one is on its way is dropped.
    if (m_pending)
        return;
    EventDispatcher::Instance().dispatchEvent(EventName::HIDE_MENU_POP, std::string());
    const bool liking = !LikedStatus;
    if (!liking) {
        OverlayOn();
        if (AnimationHelper)
            if (auto* a = AnimationHelper->sceneObject()->GetComponent<engine::Animator>())
                a->Play("UnLikeAnima");
        // Only the label changes, LikedCount stays as the value to return to. From 1 it shows 0,
        // and from 0 the result -1 is clamped to 0.
        ShowCount(Clamped(static_cast<long long>(LikedCount) - 1));
    } else {
        if (auto* a = ButtonAnimator())
            a->Play("OnClickAnimaClip");
        // Scheduled under a name so that a failed like can cancel it.
        Invoke(
            "OnClickMid", [this] { OnClickMid(); }, kClickMid);
        ShowCount(Clamped(static_cast<long long>(LikedCount) + 1));
        PlayHeart();
    }
    if (!CurrentUserId || !CurrentWorkId || CurrentWorkId->empty()) {
        LikedStatus = !LikedStatus;
        return;
    }
    const auto work = m_entry;
    if (!work)
        return;
    // Marked before the call, so that even an answer given from within it would find the mark and
    // clear it.
    m_pending = Pending{work, liking};
    // The request says 1 for like and 2 for unlike, whereas the entry's isLike is written as 1 or
    // 0.
    WorkAPI::WorkLiked(ZAVUserSessionManager::CurUser().userId, *CurrentWorkId, liking ? 1 : 2,
                       {this,
                        [this, work, liking](const QHWorkLikedResult& answer) {
                            OnLikeAnswer(work, liking, true, answer.likeNum, {});
                        }},
                       {this, [this, work, liking](const std::string& message) {
                            OnLikeAnswer(work, liking, false, 0, message);
                        }});
}

void LikedController::OnLikeAnswer(const std::shared_ptr<VidroVideoItemInfo>& work, bool liking, bool ok,
                                   int serverCount, const std::string& message) {
    // Cleared before the outcomes part, so success and failure both let the next click through.
    m_pending.reset();
    // Compares the entry objects themselves, not their work ids.
    const bool shown = work == m_entry;
    if (ok) {
        // The work that asked keeps the answer, whatever plays now.
        if (work) {
            work->isLike = liking ? 1 : 0;
            work->likeNum = Clamped(serverCount);
        }
        if (!shown)
            return;
        if (AnimationHelper)
            AnimationHelper->color = engine::Color::Clear();
        // The count the server confirms, not the one from before the click.
        InitLikeStatus(liking, work->likeNum);
        return;
    }
    if (shown) {
        if (liking)
            if (auto* a = ButtonAnimator())
                a->Play("OnFocusStillClip");
        // A refusal within the first 0.2 of the click animation would otherwise be followed by
        // OnClickMid filling the heart again.
        CancelInvoke("OnClickMid");
        if (AnimationHelper)
            AnimationHelper->color = engine::Color::Clear();
        // Draws the state from before the click: with 10 likes the label went to 11, and returns
        // to 10 here.
        InitLikeStatus(LikedStatus, LikedCount);
    }
    // The message is shown even when another work plays by now.
    ZAVCommonToastPanel::Show(message, false);
}

void LikedController::OnClickMid() {
    // Fills the heart ahead of the server's answer; InitLikeStatus later confirms the picture or
    // puts the old one back.
    if (auto* image = sceneObject()->GetComponent<engine::RawImage>())
        image->texture = engine::Resources::LoadTexture("LikedIcon");
    if (auto* effect = BuLinBuLinAnima ? BuLinBuLinAnima->GetComponent<engine::ParticleEffect>() : nullptr)
        effect->Play();
}

void LikedController::DoubleClickShowLinked(const std::any&) {
    // Takes the same path as a pointer click, with its login check and its wait for a pending
    // request.
    OnClick();
}

} // namespace vr

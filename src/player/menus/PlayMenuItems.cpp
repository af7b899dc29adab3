/*
 * Runs two menu items that toggle between rest and an active state, held in IsPlayingAnimation.
 * Awake fills in pictures and calls the item's Init method, which restores the rest layout and
 * fixes the centre of the bob; Start wires the clicks. ClickItem then chooses between Init and
 * StartItemAnimation and shortens or extends the side planes to match. Update returns at once at
 * rest; while active it places the icon each frame from the bob centre, so Init has to have run
 * first.
 */
#include "player/menus/PlayMenuItems.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/menus/MainPagePanels.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/images/ZAVImagesAnimation.h"

#include <cmath>
#include <numbers>

namespace vr {

ENGINE_COMPONENT(ZAVPlayMicrophoneItem)
ENGINE_COMPONENT(ZAVPlayMoreItem)
ENGINE_COMPONENT(ZAVSceneRootReset)

namespace {

// The icon swings one unit about its rest point, once every 2 s of game time.
engine::Vec2 Bob(engine::Vec2 rest) {
    // The phase comes from the shared game clock, not from the click, so an item may start
    // anywhere in the swing: at t = 0.5 the offset is +1, at t = 1.5 it is -1.
    const float t = static_cast<float>(engine::Time::time());
    return {rest.x, rest.y + std::sin(std::numbers::pi_v<float> * t)};
}

void SetIcon(engine::RectTransform* icon, engine::Vec2 size, engine::Vec2 at) {
    if (!icon)
        return;
    icon->SetSizeDelta(size);
    icon->SetAnchoredPosition(at);
}

void Recorded() {
    EventDispatcher::Instance().dispatchEvent(EventName::RECORD_OPERATOR_TIME, std::string());
}

// The scene names no pictures (a scene that cannot find one is refused whole); the items take theirs here.
void Picture(engine::RectTransform* at, const char* texture) {
    // A null transform or one without a RawImage is passed over, and a texture that is already set
    // is kept.
    if (auto* image = at ? at->sceneObject()->GetComponent<engine::RawImage>() : nullptr)
        if (!image->texture)
            image->texture = engine::Resources::LoadTexture(texture);
}

} // namespace

void ZAVPlayMicrophoneItem::Awake() {
    Picture(ImageRect.get(), "play_menu_mic");
    for (auto* ring : {LightWaveOne.get(), LightWaveTwo.get(), LightWaveThree.get()})
        Picture(ring, "play_menu_ring");
    // Describe does not list this reference, so it is looked up among the children unless
    // something has set it already.
    if (!m_ZavImagesAnimation)
        m_ZavImagesAnimation = sceneObject()->GetComponentInChildren<ZAVImagesAnimation>(true);
    InitMicrophoneItem();
    if (sendBulletChatPanel)
        sendBulletChatPanel->SetActive(false);
}

// The scene's wiring: a click on the item at rest sets it going, a click on the active item opens the
// send panel, whose close button hides it again.
void ZAVPlayMicrophoneItem::Start() {
    if (auto* l = EventTriggerListener::Get(sceneObject()))
        l->onClick = [this](engine::SceneObject*) {
            // The flag is read at click time, so this one handler serves both states.
            if (IsPlayingAnimation)
                ShowSendBulletChatPanel();
            else
                ClickItem();
        };
    if (auto* close = sendBulletChatPanel ? sendBulletChatPanel->FindDescendant("CloseBtn") : nullptr)
        if (auto* l = EventTriggerListener::Get(close))
            l->onClick = [this](engine::SceneObject*) { HideSendBulletChatPanel(); };
}

void ZAVPlayMicrophoneItem::InitMicrophoneItem() {
    SetIcon(ImageRect.get(), {42, 47}, {0, 0});
    IsPlayingAnimation = false;
    // The centre is taken after the icon went back to (0, 0), which makes it (0, 13) each time.
    // Taken before the reset, it would build on the last bob position and drift.
    if (ImageRect)
        FloatPositionOne = ImageRect->anchoredPosition() + engine::Vec2{0, 13};
    for (auto* ring : {LightWaveOne.get(), LightWaveTwo.get(), LightWaveThree.get()}) {
        SetIcon(ring, {0, 0}, {0, 26});
        if (auto* image = ring ? ring->sceneObject()->GetComponent<engine::RawImage>() : nullptr)
            image->color = engine::Color::White();
    }
    // Restarts the stagger, so the second and third rings wait again on the next activation.
    OtherLightWaveStartTime = 0;
    if (m_ZavImagesAnimation) {
        m_ZavImagesAnimation->sceneObject()->SetActive(false);
        m_ZavImagesAnimation->Play();
    }
}

void ZAVPlayMicrophoneItem::StartItemAnimation() {
    // The enlarged size lasts until the next Init, but the raised position holds only until
    // Update, which puts the icon back on the bob around FloatPositionOne.
    if (ImageRect)
        SetIcon(ImageRect.get(), {65, 71}, ImageRect->anchoredPosition() + engine::Vec2{0, 20});
    IsPlayingAnimation = true;
    if (m_ZavImagesAnimation) {
        m_ZavImagesAnimation->sceneObject()->SetActive(true);
        m_ZavImagesAnimation->Play();
    }
    Recorded();
}

void ZAVPlayMicrophoneItem::ClickItem() {
    if (IsPlayingAnimation) {
        InitMicrophoneItem();
        if (MotivationPlaneObj)
            MotivationPlaneObj->PlayShortenPlaneAnim();
    } else {
        StartItemAnimation();
        if (MotivationPlaneObj)
            MotivationPlaneObj->PlayExtendPlaneAnim();
    }
}

void ZAVPlayMicrophoneItem::ShowSendBulletChatPanel() {
    // Without a login only the tip form is shown, and the item keeps the state it was in.
    if (!ZAVUserSessionManager::IsLogin()) {
        UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_LOGIN_TIP_PANEL);
        return;
    }
    // Forcing the flag makes ClickItem take its resting branch whatever the state was, so the item
    // is reset and the planes shorten before the panel appears.
    IsPlayingAnimation = true;
    ClickItem();
    if (sendBulletChatPanel)
        sendBulletChatPanel->SetActive(true);
}

void ZAVPlayMicrophoneItem::HideSendBulletChatPanel() {
    if (sendBulletChatPanel)
        sendBulletChatPanel->SetActive(false);
}

void ZAVPlayMicrophoneItem::GrowRing(engine::RectTransform* ring, float dt) {
    if (!ring)
        return;
    float width = ring->sizeDelta().x;
    // The width grows by speed times frame time, so the pace does not depend on frame rate: at 30
    // units a second, 70 units take about 2.3 s. The wrap tests the old width, so a ring may pass
    // 70 for one frame before it restarts at 0.
    width = width > kRingWidth ? 0 : width + LightWaveSpeed * dt;
    ring->SetSizeDelta({width, width});
    // Opacity falls as the ring widens: 1 at width 0, 0.5 at width 35, 0 at width 70.
    if (auto* image = ring->sceneObject()->GetComponent<engine::RawImage>())
        image->color = engine::Color{1, 1, 1, width > 72 ? 1.f : 1.f - width / kRingWidth};
}

void ZAVPlayMicrophoneItem::Update() {
    if (!IsPlayingAnimation)
        return;
    if (ImageRect)
        ImageRect->SetAnchoredPosition(Bob(FloatPositionOne));
    const float dt = static_cast<float>(engine::Time::deltaTime());
    // The rings start half a second apart, which at the default speed keeps each about 15 units
    // narrower than the one before it.
    OtherLightWaveStartTime += dt;
    GrowRing(LightWaveOne.get(), dt);
    if (OtherLightWaveStartTime > 0.5f)
        GrowRing(LightWaveTwo.get(), dt);
    if (OtherLightWaveStartTime > 1.0f)
        GrowRing(LightWaveThree.get(), dt);
}

void ZAVPlayMoreItem::Awake() {
    Picture(ImageRect.get(), "play_menu_more");
    if (!m_ImagesAnimation)
        m_ImagesAnimation = sceneObject()->GetComponentInChildren<ZAVImagesAnimation>(true);
    InitMenuItem();
}

void ZAVPlayMoreItem::Start() {
    if (auto* l = EventTriggerListener::Get(sceneObject()))
        l->onClick = [this](engine::SceneObject*) { ClickItem(); };
}

void ZAVPlayMoreItem::InitMenuItem() {
    SetIcon(ImageRect.get(), {45, 45}, {0, 0});
    IsPlayingAnimation = false;
    // As with the microphone, the centre is measured from the icon just reset to (0, 0), giving
    // (0, 10).
    if (ImageRect)
        tranOne = ImageRect->anchoredPosition() + engine::Vec2{0, 10};
    if (m_ImagesAnimation) {
        m_ImagesAnimation->sceneObject()->SetActive(false);
        m_ImagesAnimation->Pause();
    }
}

void ZAVPlayMoreItem::StartItemAnimation() {
    if (ImageRect)
        SetIcon(ImageRect.get(), {54, 54}, ImageRect->anchoredPosition() + engine::Vec2{0, 20});
    // The frame animation is not started here; setting the flag lets the next Update do it.
    IsPlayingAnimation = true;
    Recorded();
}

void ZAVPlayMoreItem::ClickItem() {
    if (IsPlayingAnimation) {
        InitMenuItem();
        if (MotivationPlaneObj)
            MotivationPlaneObj->PlayShortenPlaneAnim();
    } else {
        StartItemAnimation();
        if (MotivationPlaneObj)
            MotivationPlaneObj->PlayExtendPlaneAnim();
    }
}

void ZAVPlayMoreItem::Update() {
    if (!IsPlayingAnimation)
        return;
    if (ImageRect)
        ImageRect->SetAnchoredPosition(Bob(tranOne));
    // The inactive object marks a fresh activation, since InitMenuItem deactivates it. Play
    // therefore runs once per activation instead of restarting the frames on each update.
    if (m_ImagesAnimation && !m_ImagesAnimation->sceneObject()->activeSelf()) {
        m_ImagesAnimation->sceneObject()->SetActive(true);
        m_ImagesAnimation->Play();
    }
}

} // namespace vr

// Two animated items of the in-scene play menu: the voice bullet-comment entry, whose microphone bobs while
// three light rings spread from it and which opens the bullet-comment send panel, and the "more" item,
// whose icon bobs while a frame animation plays. A click toggles either between rest and active; an
// active item also spreads the pedestal's side planes.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace vr {

class MotivationPlane;
class ZAVImagesAnimation;

class ZAVPlayMicrophoneItem final : public engine::Component {
public:
    static constexpr float kRingWidth = 70;

    void InitMicrophoneItem();
    void StartItemAnimation();
    void ClickItem();
    void ShowSendBulletChatPanel();
    void HideSendBulletChatPanel();

    engine::Ref<engine::SceneObject> sendBulletChatPanel;
    bool IsPlayingAnimation{false};
    engine::Ref<engine::RectTransform> ImageRect;
    engine::Vec2 FloatPositionOne;
    engine::Vec2 FloatPositionTwo;
    engine::Ref<engine::RectTransform> LightWaveOne;
    engine::Ref<engine::RectTransform> LightWaveTwo;
    engine::Ref<engine::RectTransform> LightWaveThree;
    float LightWaveSpeed{30};
    float OtherLightWaveStartTime{0};
    engine::Ref<ZAVImagesAnimation> m_ZavImagesAnimation;
    engine::Ref<MotivationPlane> MotivationPlaneObj;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVPlayMicrophoneItem>& b) {
        b.Field("sendBulletChatPanel", &ZAVPlayMicrophoneItem::sendBulletChatPanel)
            .Field("ImageRect", &ZAVPlayMicrophoneItem::ImageRect)
            .Field("LightWaveOne", &ZAVPlayMicrophoneItem::LightWaveOne)
            .Field("LightWaveTwo", &ZAVPlayMicrophoneItem::LightWaveTwo)
            .Field("LightWaveThree", &ZAVPlayMicrophoneItem::LightWaveThree)
            .Field("MotivationPlaneObj", &ZAVPlayMicrophoneItem::MotivationPlaneObj);
    }

private:
    void GrowRing(engine::RectTransform* ring, float dt);
};

class ZAVPlayMoreItem final : public engine::Component {
public:
    void InitMenuItem();
    void StartItemAnimation();
    void ClickItem();

    bool IsPlayingAnimation{false};
    engine::Ref<engine::RectTransform> ImageRect;
    engine::Vec2 tranOne;
    engine::Vec2 tranTwo;
    engine::Ref<ZAVImagesAnimation> m_ImagesAnimation;
    engine::Ref<MotivationPlane> MotivationPlaneObj;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVPlayMoreItem>& b) {
        b.Field("ImageRect", &ZAVPlayMoreItem::ImageRect)
            .Field("MotivationPlaneObj", &ZAVPlayMoreItem::MotivationPlaneObj);
    }
};

// A component of the scene root that does nothing.
class ZAVSceneRootReset final : public engine::Component {};

} // namespace vr

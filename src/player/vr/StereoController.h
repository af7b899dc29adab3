// On the main camera: while VR mode is on it draws two child eye cameras side by side instead of
// itself, each placed and shaped from the device's eye geometry.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "engine/media/Camera.h"
#include "engine/render/ImageEffect.h"

#include <vector>

namespace vr {

class CardboardEye;
class CardboardHead;

class StereoController final : public engine::Component, public engine::CameraListener {
public:
    bool directRender{true};
    float stereoMultiplier{1};
    float matchMonoFOV{0};
    float matchByZoom{0};
    engine::Ref<engine::SceneObject> centerOfInterest;
    float radiusOfInterest{0};
    bool checkStereoComfort{true};
    float screenParallax{0};
    float stereoPaddingX{0};
    float stereoPaddingY{0};
    bool renderedStereo{false};

    const std::vector<CardboardEye*>& Eyes();
    void InvalidateEyes() { m_eyes.clear(); }
    CardboardHead* Head();
    engine::Camera* camera() const;
    std::shared_ptr<engine::RenderTexture> StereoScreen() const;

    // The eye's scale of the eye distance and its shift towards what the user looks at.
    void ComputeStereoAdjustment(float proj11, float zScale, float& ipdScale, float& eyeOffset);

    void Awake() override;
    void OnEnable() override;

    void OnPreCull(engine::Camera& camera) override;
    bool HasPictureKey() const override { return true; }
    uint64_t pictureKey() const override;

    static void Describe(engine::TypeBuilder<StereoController>& b);

private:
    engine::Coroutine EndOfFrame();
    void CreateEye(int eye);

    std::vector<CardboardEye*> m_eyes;
    std::vector<engine::Ref<CardboardEye>> m_eyeRefs;
};

} // namespace vr

#include "player/vr/StereoController.h"

#include "engine/core/SceneObject.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardEye.h"
#include "player/vr/CardboardHead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vr {

ENGINE_COMPONENT(StereoController)

void StereoController::Describe(engine::TypeBuilder<StereoController>& b) {
    b.Field("directRender", &StereoController::directRender)
        .Field("stereoMultiplier", &StereoController::stereoMultiplier)
        .Field("matchMonoFOV", &StereoController::matchMonoFOV)
        .Field("matchByZoom", &StereoController::matchByZoom)
        .Field("centerOfInterest", &StereoController::centerOfInterest)
        .Field("radiusOfInterest", &StereoController::radiusOfInterest)
        .Field("checkStereoComfort", &StereoController::checkStereoComfort)
        .Field("screenParallax", &StereoController::screenParallax)
        .Field("stereoPaddingX", &StereoController::stereoPaddingX)
        .Field("stereoPaddingY", &StereoController::stereoPaddingY);
}

engine::Camera* StereoController::camera() const {
    return sceneObject()->GetComponent<engine::Camera>();
}

std::shared_ptr<engine::RenderTexture> StereoController::StereoScreen() const {
    if (engine::Camera* c = camera(); c && c->targetTexture)
        return c->targetTexture;
    return Cardboard::SDK()->StereoScreen();
}

const std::vector<CardboardEye*>& StereoController::Eyes() {
    bool stale =
        m_eyes.empty() || std::any_of(m_eyeRefs.begin(), m_eyeRefs.end(), [](auto& r) { return !r; });
    if (stale) {
        m_eyes.clear();
        m_eyeRefs.clear();
        for (CardboardEye* e : sceneObject()->GetComponentsInChildren<CardboardEye>(true))
            if (e->Controller() == this) {
                m_eyes.push_back(e);
                m_eyeRefs.emplace_back(e);
            }
    }
    return m_eyes;
}

CardboardHead* StereoController::Head() {
    const auto& eyes = Eyes();
    return eyes.empty() ? nullptr : eyes.front()->Head();
}

void StereoController::CreateEye(int which) {
    bool left = which == 0;
    auto* o = engine::SceneObject::Create(sceneObject()->name() + (left ? " Left" : " Right"), sceneObject());
    auto* cam = o->AddComponent<engine::Camera>();
    cam->SetEnabled(false);
    auto* eye = o->AddComponent<CardboardEye>();
    eye->eye = left ? Cardboard::Eye::Left : Cardboard::Eye::Right;
    eye->CopyCameraAndMakeSideBySide(*this);
}

void StereoController::Awake() {
    if (Eyes().empty()) {
        CreateEye(0);
        CreateEye(1);
        InvalidateEyes();
    }
    if (!Head())
        sceneObject()->AddComponent<CardboardHead>();
}

void StereoController::OnEnable() {
    StartCoroutine(EndOfFrame());
}

void StereoController::OnPreCull(engine::Camera& main) {
    Cardboard* sdk = Cardboard::SDK();
    if (!sdk || !sdk->VRModeEnabled())
        return;
    sdk->UpdateState();
    main.SetEnabled(false);
    for (CardboardEye* eye : std::vector<CardboardEye*>(Eyes()))
        eye->Render();
    renderedStereo = true;
}

engine::Coroutine StereoController::EndOfFrame() {
    for (;;) {
        co_await engine::EndOfFrame{};
        if (renderedStereo)
            if (engine::Camera* c = camera())
                c->SetEnabled(true);
        renderedStereo = false;
    }
}

void StereoController::ComputeStereoAdjustment(float proj11, float zScale, float& ipdScale,
                                               float& eyeOffset) {
    ipdScale = stereoMultiplier;
    eyeOffset = 0;
    engine::Camera* main = camera();
    if (!centerOfInterest || !centerOfInterest->activeInHierarchy() || !main)
        return;
    engine::Vec3 toCentre = centerOfInterest->transform().position() - transform().position();
    float distance = toCentre.Length();
    float radius = std::clamp(radiusOfInterest, 0.0f, distance);
    float scale = proj11 / main->projectionMatrix()(1, 1);
    float offset = std::sqrt(radius * radius + (distance * distance - radius * radius) * scale * scale);
    eyeOffset = (distance - offset) * std::clamp(matchMonoFOV, 0.0f, 1.0f) / zScale;
    engine::Vec2 range = Cardboard::SDK()->defaultComfortableViewingRange;
    if (checkStereoComfort && range.x < range.y) {
        float minDistance = (distance - radius) / zScale - eyeOffset;
        float comfortable = std::clamp(minDistance, range.x, range.y);
        if (comfortable != 0)
            ipdScale *= minDistance / comfortable;
    }
}

uint64_t StereoController::pictureKey() const {
    // what the eyes' pictures depend on beyond the main camera and the scene
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 0x100000001b3ull;
    };
    auto add = [&mix](const auto& v) { mix(&v, sizeof v); };
    Cardboard* sdk = Cardboard::SDK();
    bool vr = sdk && sdk->VRModeEnabled();
    add(vr);
    if (!vr)
        return h;
    add(sdk->distortionCorrection);
    add(sdk->simulateDistortionCorrection);
    const CardboardProfile& p = sdk->Profile();
    add(p.screen);
    add(p.device);
    engine::Quat head = sdk->HeadPose().Orientation();
    add(head);
    for (float f : {stereoMultiplier, matchMonoFOV, matchByZoom, radiusOfInterest, screenParallax,
                    stereoPaddingX, stereoPaddingY})
        add(f);
    for (const auto& eye : m_eyeRefs)
        if (eye)
            add(eye->toggleCullingMask);
    return h;
}

} // namespace vr

/*
 * Draws one eye of the stereo pair when its controller calls Render. Setup runs before each draw:
 * it copies the controller's main camera, places the eye, adapts the device's projection and
 * viewport, and publishes the lens values for the distortion shader. Those shader values are
 * global and shared by both eyes, so Setup and the draw of one eye must stay together.
 */
#include "player/vr/CardboardEye.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Shader.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardHead.h"
#include "player/vr/RadialUndistortionEffect.h"
#include "player/vr/StereoController.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(CardboardEye)

namespace {
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void CardboardEye::Describe(engine::TypeBuilder<CardboardEye>& b) {
    b.Field("eye", &CardboardEye::eye).Field("toggleCullingMask", &CardboardEye::toggleCullingMask);
}

engine::Camera* CardboardEye::camera() const {
    return sceneObject()->GetComponent<engine::Camera>();
}

// The search starts at the parent, so a controller on the eye's own object is not picked first.
// The result is cached, and FixProjection reads only that cache, so this must have run before it.
StereoController* CardboardEye::Controller() {
    if (!m_controller)
        if (engine::Transform* parent = transform().parent())
            m_controller = parent->sceneObject().GetComponentInParent<StereoController>();
    return m_controller.get();
}

CardboardHead* CardboardEye::Head() {
    return sceneObject()->GetComponentInParent<CardboardHead>();
}

void CardboardEye::Awake() {
    // an eye is only ever drawn by its controller
    if (engine::Camera* c = camera())
        c->SetEnabled(false);
}

void CardboardEye::Start() {
    if (!Controller()) {
        engine::Log::Error("CardboardEye must be child of a StereoController.");
        SetEnabled(false);
        return;
    }
    if (!Cardboard::SDK()->NativeDistortionCorrectionSupported() &&
        !sceneObject()->GetComponent<RadialUndistortionEffect>())
        sceneObject()->AddComponent<RadialUndistortionEffect>();
}

void CardboardEye::CopyCameraAndMakeSideBySide(StereoController& controller, float parallaxX,
                                               float parallaxY) {
    engine::Camera* main = controller.camera();
    engine::Camera* cam = camera();
    if (!main || !cam)
        return;
    bool enabled = cam->enabled();
    cam->CopyFrom(*main);
    // The eye's own state is restored after the copy, so that it stays off as Awake left it and is
    // drawn only through Render.
    cam->SetEnabled(enabled);
    // Exclusive or flips the chosen layers: main 0110 with toggle 0010 gives 0100, and a layer
    // hidden from main would become visible to this eye.
    cam->cullingMask = main->cullingMask ^ toggleCullingMask;
    bool left = eye == Eye::Left;
    float half = CardboardProfile::Default().device.lenses.separation / 2 * controller.stereoMultiplier;
    transform().SetLocalPosition({left ? -half : half, 0, 0});
    transform().SetLocalRotation({});
    transform().SetLocalScale({1, 1, 1});

    engine::Rect rect = cam->rect;
    engine::Vec2 centre = rect.center();
    // Padding 0 keeps the window's centre and 1 moves it to the middle of the screen.
    centre.x += (0.5f - centre.x) * Clamp01(controller.stereoPaddingX);
    centre.y += (0.5f - centre.y) * Clamp01(controller.stereoPaddingY);
    rect.x = centre.x - rect.width / 2;
    rect.y = centre.y - rect.height / 2;
    float t = Clamp01((rect.width + 1) / 2);
    // Smooth curve that fits the window into half a screen: width 1 gives 0.5, and width 0.5 gives
    // t = 0.75 and 0.344.
    float width = 3 * t * t - 2 * t * t * t - 0.5f;
    rect.x += (rect.width - width) / 2;
    rect.width = width;
    // Rescales the left margin to the half screen. A full window has x = 0.25 here, and the factor
    // 0 / 0.5 brings it to 0; a centred window of width 0.5 ends at 0.078, centred in its half.
    rect.x *= (0.5f - width) / (1 - width);
    if (!left)
        rect.x += 0.5f;
    float p = Clamp01(controller.screenParallax);
    // Only a main camera narrower than the screen is shifted. The horizontal skew has opposite
    // signs for the two eyes, so their windows move in opposite directions.
    if (p > 0 && main->rect.width < 1) {
        rect.x -= parallaxX / 4 * p;
        rect.y -= parallaxY / 2 * p;
    }
    cam->rect = rect;
}

void CardboardEye::FixProjection(engine::Mat4& proj, float ipdScale) const {
    engine::Camera* cam = camera();
    StereoController* controller = m_controller.get();
    engine::Camera* main = controller ? controller->camera() : nullptr;
    if (!cam || !main)
        return;
    // Corrects for a window that is not shaped like half the screen; a rect 0.5 wide and 1 high
    // gives the factor 1.
    proj(0, 0) *= cam->rect.height / cam->rect.width / 2;
    engine::Vec2 d{transform().localPosition().x, transform().localPosition().y};
    float length = d.Length();
    // Direction of the eye's offset, scaled by ipdScale, so the local position must be set before
    // this call. A near-zero offset gives zero and removes the skew instead of dividing by it.
    d = length <= 1e-5f ? engine::Vec2{} : engine::Vec2{d.x / length * ipdScale, d.y / length * ipdScale};
    proj(0, 2) *= std::fabs(d.x);
    proj(1, 2) *= std::fabs(d.y);
    float n = main->nearClipPlane, f = main->farClipPlane;
    // Replaces the device's fixed 1 to 1000 depth range with the main camera's clip planes.
    proj(2, 2) = (n + f) / (n - f);
    proj(2, 3) = 2 * n * f / (n - f);
}

void CardboardEye::Setup() {
    StereoController* controller = Controller();
    engine::Camera* cam = camera();
    Cardboard* sdk = Cardboard::SDK();
    if (!controller || !cam || !controller->camera())
        return;
    engine::Camera* main = controller->camera();
    engine::Mat4 proj = sdk->Projection(eye, Distortion::Distorted);
    CopyCameraAndMakeSideBySide(*controller, proj(0, 2), proj(1, 2));

    engine::Mat4 mono = main->projectionMatrix();
    float lerp = Clamp01(controller->matchByZoom) * Clamp01(controller->matchMonoFOV);
    // Blends the reciprocals, which are the tangents of half the vertical view. With proj(1,1) =
    // 1, mono(1,1) = 2 and lerp = 0.5 the blend is 0.75 and zoom is 1.33; with lerp = 0 zoom is 1.
    float zoom = 1 / (1 / proj(1, 1) + lerp * (1 / mono(1, 1) - 1 / proj(1, 1))) / proj(1, 1);
    proj(0, 0) *= zoom;
    proj(1, 1) *= zoom;

    float ipdScale = 1, eyeOffset = 0;
    controller->ComputeStereoAdjustment(proj(1, 1), transform().lossyScale().z, ipdScale, eyeOffset);
    const Pose3D* pose = sdk->EyePose(eye);
    engine::Vec3 eyePosition = pose ? pose->Position() : engine::Vec3{};
    // Replaces the provisional position set by CopyCameraAndMakeSideBySide, which uses the default
    // profile, with the current device's pose.
    transform().SetLocalPosition(eyePosition * ipdScale + engine::Vec3{0, 0, 1} * eyeOffset);

    FixProjection(proj, ipdScale);
    cam->SetProjectionMatrix(proj);

    if (sdk->UseDistortionEffect()) {
        engine::Mat4 u = sdk->Projection(eye, Distortion::Undistorted);
        FixProjection(u, ipdScale);
        // Zoom is divided out again, so the shader gets the lens projection without the
        // controller's magnification.
        engine::Shader::SetGlobalVector("_Projection", {proj(0, 0) / zoom / 2, proj(1, 1) / zoom / 2,
                                                        (proj(0, 2) - 1) / 2, (proj(1, 2) - 1) / 2});
        engine::Shader::SetGlobalVector("_Unprojection",
                                        {u(0, 0) / 2, u(1, 1) / 2, (u(0, 2) - 1) / 2, (u(1, 2) - 1) / 2});
        const CardboardProfile& p = sdk->Profile();
        engine::Shader::SetGlobalVector("_Undistortion", {p.device.inverse.k1, p.device.inverse.k2, 0, 0});
        engine::Shader::SetGlobalVector("_Distortion",
                                        {p.device.distortion.k1, p.device.distortion.k2, 0, 0});
    }

    if (!controller->StereoScreen()) {
        engine::Rect rect = cam->rect;
        // Skipped only when correction is wanted but the image effect is not in use; the plain
        // side-by-side rect then stays.
        if (!sdk->distortionCorrection || sdk->UseDistortionEffect()) {
            engine::Rect v = sdk->Viewport(eye, Distortion::Distorted);
            if (eye == Eye::Right)
                rect.x -= 0.5f;
            // Maps the window from its half screen into the eye's viewport. A right eye at x 0.5,
            // width 0.5, has x reduced to 0 first; in a viewport at 0.55 with width 0.4 it ends at
            // x 0.55, width 0.4.
            rect.width *= 2 * v.width;
            rect.x = v.x + 2 * rect.x * v.width;
            rect.height *= v.height;
            rect.y = v.y + rect.y * v.height;
        }
        cam->rect = rect;
    }
}

void CardboardEye::Render() {
    engine::Camera* cam = camera();
    StereoController* controller = Controller();
    if (!cam || !controller || !enabled())
        return;
    Setup();
    // with or without directRender the renderer draws this eye's viewport of the screen; an eye that has
    // image effects draws through a picture of its own size first
    cam->targetTexture = controller->StereoScreen();
    cam->Render();
    cam->targetTexture = nullptr;
}

} // namespace vr

#include "player/vr/RadialUndistortionEffect.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "player/vr/Cardboard.h"
#include "player/vr/CardboardEye.h"
#include "player/vr/StereoController.h"

namespace vr {

ENGINE_COMPONENT(RadialUndistortionEffect)

namespace {
// Each output pixel is a point of the bare screen: its tan-angle from the lens axis (through the lens-free
// projection), made into the angle the lens shows it at (the radial polynomial), is looked up in the eye's
// picture (drawn with the projection of what the lens shows). Outside that picture the lens shows black.
const char* kRadialUndistortion = R"(
uniform vec4 _Projection;
uniform vec4 _Unprojection;
uniform vec4 _Distortion;
uniform vec4 _Undistortion;
void main() {
    vec2 bare = (vUv + _Unprojection.zw) / _Unprojection.xy;
    float r2 = dot(bare, bare);
    vec2 seen = bare * (1.0 + (_Distortion.x + _Distortion.y * r2) * r2);
    vec2 uv = seen * _Projection.xy - _Projection.zw;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        fragColor = texture(_MainTex, uv);
}
)";
} // namespace

void RadialUndistortionEffect::RegisterShader() {
    if (!engine::Shader::Find(kShaderName))
        engine::Shader::Register(kShaderName, {kRadialUndistortion});
}

void RadialUndistortionEffect::Awake() {
    RegisterShader();
    auto shader = engine::Shader::Find(kShaderName);
    if (!shader) {
        engine::Log::Warning("Radial Undistortion disabled: shader not found.");
        return;
    }
    m_material = engine::Material::Make("RadialUndistortion");
    m_material->shader = shader;
}

bool RadialUndistortionEffect::Distorts() const {
    Cardboard* sdk = Cardboard::SDK();
    auto* eye = sceneObject()->GetComponent<CardboardEye>();
    StereoController* controller = eye ? eye->Controller() : nullptr;
    engine::Camera* main = controller ? controller->camera() : nullptr;
    return m_material && !sdk->NativeDistortionCorrectionSupported() && sdk->distortionCorrection &&
           sdk->VRModeEnabled() && main && main->sceneObject()->CompareTag("MainCamera") &&
           sdk->simulateDistortionCorrection;
}

void RadialUndistortionEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                             const std::shared_ptr<engine::RenderTexture>& destination) {
    if (Distorts())
        engine::Graphics::Blit(source, destination, m_material.get());
    else
        engine::Graphics::Blit(source, destination);
}

uint64_t RadialUndistortionEffect::pictureKey() const {
    return Distorts() ? 1 : 0;
}

} // namespace vr

/*
 * Stores the eye texture scale in a service of the current Engine, clamped to 0.1..4 on writing,
 * so readers get 1 until it is set.
 */
#include "engine/media/XRSettings.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

namespace {
struct XRState {
    float eyeTextureResolutionScale{1};
};
} // namespace

float XRSettings::eyeTextureResolutionScale() {
    return Engine::Current().Service<XRState>().eyeTextureResolutionScale;
}

void XRSettings::SetEyeTextureResolutionScale(float scale) {
    Engine::Current().Service<XRState>().eyeTextureResolutionScale = std::clamp(scale, 0.1f, 4.f);
}

} // namespace engine

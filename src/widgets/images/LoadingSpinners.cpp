/*
 * Each component multiplies a small turn about the local z axis onto a rotation in every Update,
 * the two axes pointing opposite ways; LoadingAnimation does nothing while LoadImage is unset.
 */
#include "widgets/images/LoadingSpinners.h"

#include "engine/core/Time.h"

namespace vr {

ENGINE_COMPONENT(CoverLoading)
ENGINE_COMPONENT(LoadingAnimation)

void CoverLoading::Update() {
    auto& t = transform();
    t.SetLocalRotation(
        t.localRotation() *
        engine::Quat::AngleAxis(speed * static_cast<float>(engine::Time::deltaTime()), {0, 0, 1}));
}

void LoadingAnimation::Update() {
    if (!LoadImage)
        return;
    auto& t = LoadImage->transform();
    t.SetLocalRotation(t.localRotation() * engine::Quat::AngleAxis(speed, {0, 0, -1}));
}

} // namespace vr

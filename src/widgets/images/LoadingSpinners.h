// Spinning loading icons: CoverLoading turns its own object by degrees per second of game time,
// LoadingAnimation turns its image clockwise by a fixed angle per frame.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class CoverLoading final : public engine::Component {
public:
    float speed{1};

    void Update() override;

    static void Describe(engine::TypeBuilder<CoverLoading>& b) { b.Field("speed", &CoverLoading::speed); }
};

class LoadingAnimation final : public engine::Component {
public:
    float speed{3};
    engine::Ref<engine::SceneObject> LoadImage;

    void Update() override;

    static void Describe(engine::TypeBuilder<LoadingAnimation>& b) {
        b.Field("speed", &LoadingAnimation::speed).Field("LoadImage", &LoadingAnimation::LoadImage);
    }
};

} // namespace vr

// The like animation's form, a fixed form of the main scene that never touches the video: on request it
// sends a burst of hearts out right in front of the viewer.
#pragma once

#include "engine/ui/RawImage.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class AnimationHelper final : public BaseUIForm {
public:
    static constexpr const char* kHeartTemplate = "HeartLaunchObject";

    // The loaded form, or null.
    static AnimationHelper* Loaded();

    // A new burst in place of the last one, at the main camera, facing where it looks.
    void StartLikeAnimation();
    void OnAnimaHelperEnd();

    engine::Ref<engine::RawImage> LikedRawImage;
    engine::Ref<engine::RawImage> AnimaBg;
    engine::Ref<engine::SceneObject> PingInstance;

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<AnimationHelper>& b) {
        b.Field("LikedRawImage", &AnimationHelper::LikedRawImage).Field("AnimaBg", &AnimationHelper::AnimaBg);
    }
};

} // namespace vr

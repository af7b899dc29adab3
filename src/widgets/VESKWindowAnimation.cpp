/*
 * Fades a canvas group with a value tween that reads and writes its alpha.
 */
#include "widgets/VESKWindowAnimation.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace vr {

void VESKWindowAnimation::SetCanvasGroupAlpha(engine::CanvasGroup& group, float from, float to,
                                              std::function<void()> completion) {
    group.alpha = from;
    // The tween runs on after this call, so its lambdas hold a Ref and check it before each use.
    engine::Ref<engine::CanvasGroup> target(&group);
    auto tween = engine::Tweens::Value<float>(
        &group, [target] { return target ? target->alpha : 0.0f; },
        [target](float a) {
            if (target)
                target->alpha = a;
        },
        to, 0.5);
    if (completion)
        tween.OnComplete(std::move(completion));
}

} // namespace vr

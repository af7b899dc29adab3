/*
 * Starts short scale tweens on the transforms it is handed: forms grow from zero and shrink back,
 * items swell to 1.2 and return to 1.
 */
#include "widgets/ZAVAnimationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace vr {

ZAVAnimationManager& ZAVAnimationManager::Instance() {
    return engine::Engine::Current().Service<ZAVAnimationManager>();
}

void ZAVAnimationManager::SetPushAnimationWithScale(engine::Transform& form, engine::Vec3 scale) {
    // a pop-in that is still growing from an earlier push starts over
    engine::Tweens::Kill(&form.sceneObject());
    // Set at once, so the form does not show at its old size before the tween's first step.
    form.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(form, scale, 0.2);
}

// Only shrinks the form; switching it off is left to the caller.
void ZAVAnimationManager::SetPopAnimationWithScale(engine::Transform& form) {
    engine::Tweens::Scale(form, engine::Vec3{0, 0, 0}, 0.2);
}

void ZAVAnimationManager::EnterScaleAnimation(engine::Transform& item) {
    engine::Tweens::Scale(item, 1.2f, 0.1);
}

void ZAVAnimationManager::ExitScaleAnimation(engine::Transform& item) {
    engine::Tweens::Scale(item, 1.0f, 0.1);
}

} // namespace vr

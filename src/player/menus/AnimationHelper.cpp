/*
 * Shows the like burst: the loaded form keeps one heart object at a time, replaces it at the main
 * camera's pose on each request, and destroys the last one together with itself.
 */
#include "player/menus/AnimationHelper.h"

#include "engine/media/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/ParticleEffect.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(AnimationHelper)

AnimationHelper* AnimationHelper::Loaded() {
    auto* ui = UIManager::GetInstance();
    // The cast also gives null when the form under that name is of another type.
    return ui ? dynamic_cast<AnimationHelper*>(
                    ui->GetBaseUIFormWithName(PanelName::ZAV_LIKE_ANIMATION_HELPER))
              : nullptr;
}

void AnimationHelper::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
}

void AnimationHelper::OnDestroy() {
    if (PingInstance)
        engine::Destroy(PingInstance.get());
}

void AnimationHelper::StartLikeAnimation() {
    auto heart = engine::Resources::LoadTemplate(kHeartTemplate);
    if (!heart)
        return;
    // The old burst goes only once the template has loaded, so a failed load leaves it in place.
    if (PingInstance)
        engine::DestroyImmediate(PingInstance.get());
    engine::Camera* camera = engine::Camera::main();
    // With no main camera the burst is still made, just without a pose of its own.
    engine::SceneObject* burst =
        camera ? engine::Instantiate(heart, camera->sceneObject()->transform().position(),
                                     camera->sceneObject()->transform().rotation())
               : engine::Instantiate(heart);
    PingInstance = burst;
    if (auto* effect =
            ZentraHelper::GetTheChildNodeComponetScripts<engine::ParticleEffect>(burst, "HeartLaunch"))
        effect->Play();
}

void AnimationHelper::OnAnimaHelperEnd() {
    if (LikedRawImage) {
        LikedRawImage->texture = engine::Resources::LoadTexture("UnLikedIcon");
        LikedRawImage->color = engine::Color::White();
    }
    if (AnimaBg)
        AnimaBg->sceneObject()->transform().SetLocalScale({1, 1, 1});
}

} // namespace vr

/*
 * Finds and caches the live scene's controller and switches its two displays between stereo and
 * flat by choosing which half of the picture each eye gets. Describe fills the displays, Awake
 * takes their materials, and the 3D switches do nothing until the main ones are there.
 */
#include "live/LiveMediaController.h"

#include "engine/core/SceneObject.h"

namespace vr {

ENGINE_COMPONENT(LiveMediaController)

namespace {
engine::Ref<LiveMediaController> g_instance;
}

void LiveMediaController::Describe(engine::TypeBuilder<LiveMediaController>& b) {
    // The key and the target differ: ApplyToMeshObj fills displays.sphere and DisplayUGUIObj fills
    // displays.plane.
    b.Custom("ApplyToMeshObj", [](LiveMediaController& c, const nlohmann::json& j,
                                  engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.sphere, j, ctx);
    });
    b.Custom("DisplayUGUIObj", [](LiveMediaController& c, const nlohmann::json& j,
                                  engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.plane, j, ctx);
    });
}

LiveMediaController* LiveMediaController::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<LiveMediaController>(true);
    return g_instance.get();
}

void LiveMediaController::Awake() {
    displays.TakeMaterials();
}

void LiveMediaController::Open3DEffect() {
    if (!displays.HasMainMaterials())
        return;
    displays.SetLeftEyes(engine::video::StereoEye::Left);
    displays.SetRightEyes(engine::video::StereoEye::Right);
}

void LiveMediaController::Close3DEffect() {
    // Only the right eyes move, since Open3DEffect leaves the left ones on the left half.
    if (displays.HasMainMaterials())
        displays.SetRightEyes(engine::video::StereoEye::Left);
}

} // namespace vr

/*
 * DebugHelper registers itself in a shared last-instance slot that instance() reads, while
 * testClick works independently, casting a ray from the main camera on a press and logging the
 * hit.
 */
#include "widgets/input/DebugHelper.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/media/Physics.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(DebugHelper)
ENGINE_COMPONENT(testClick)

DebugHelper* DebugHelper::instance() {
    return engine::LastInstance<DebugHelper>().get();
}

void DebugHelper::Awake() {
    // The check against this keeps a helper that is already registered from destroying its own
    // object.
    if (auto* older = engine::LastInstance<DebugHelper>().get(); older && older != this)
        engine::Destroy(older->sceneObject());
    engine::LastInstance<DebugHelper>() = this;
}

void DebugHelper::Log(const std::string& text) {
    // Without a label the text is dropped.
    if (auto* l = label.get())
        l->SetText(text);
}

void testClick::Update() {
    if (!engine::Input::GetMouseButtonDown(0))
        return;
    auto* camera = engine::Camera::main();
    if (!camera)
        return;
    engine::Vec3 p = engine::Input::mousePosition();
    engine::PhysicsHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({p.x, p.y}), hit) || !hit.object)
        return;
    // Texture coordinates are scaled by kWidth and kHeight, so (0.5, 0.5) is logged as (406.5,
    // 172.5).
    engine::Log::Info(fmt::format("[testClick]: {} at ({:g}, {:g})", hit.object->name(),
                                  hit.textureCoord.x * kWidth, hit.textureCoord.y * kHeight));
}

} // namespace vr

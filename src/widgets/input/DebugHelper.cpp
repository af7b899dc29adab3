#include "widgets/input/DebugHelper.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/media/Physics.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(DebugHelper)
ENGINE_COMPONENT(testClick)

namespace {
engine::Ref<DebugHelper>& Slot() {
    static engine::Ref<DebugHelper> slot;
    return slot;
}
} // namespace

DebugHelper* DebugHelper::instance() {
    return Slot().get();
}

void DebugHelper::Awake() {
    if (auto* older = Slot().get(); older && older != this)
        engine::Destroy(older->sceneObject());
    Slot() = this;
}

void DebugHelper::Log(const std::string& text) {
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
    engine::Log::Info(fmt::format("[testClick]: {} at ({:g}, {:g})", hit.object->name(),
                                  hit.textureCoord.x * kWidth, hit.textureCoord.y * kHeight));
}

} // namespace vr

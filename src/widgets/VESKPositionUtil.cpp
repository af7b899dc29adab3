#include "widgets/VESKPositionUtil.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"

#include <cmath>

namespace vr {

void VESKPositionUtil::FixPositionYWithMainCamera(engine::Transform& transform) {
    auto* camera = engine::Camera::main();
    if (!camera)
        return;
    engine::Vec3 p = transform.position();
    float height = camera->transform().position().y;
    if (p.y != height)
        transform.SetPosition({p.x, height, p.z});
}

void VESKPositionUtil::FixPositionWithMainCamera(engine::Transform& transform) {
    FixPositionYWithMainCamera(transform);
    auto* camera = engine::Camera::main();
    if (!camera)
        return;
    // A camera's look rotation is its own rotation; its turn about the vertical axis alone is the
    // quaternion's y and w parts.
    engine::Quat look = camera->transform().rotation();
    float length = std::sqrt(look.y * look.y + look.w * look.w);
    transform.SetRotation(length > 1e-6f ? engine::Quat{0, look.y / length, 0, look.w / length}
                                         : engine::Quat{});
}

} // namespace vr

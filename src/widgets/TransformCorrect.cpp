/*
 * Compares the local rotation, scale and depth with the configured values each frame and writes
 * back only those that differ.
 */
#include "widgets/TransformCorrect.h"

namespace vr {

ENGINE_COMPONENT(TransformCorrect)

namespace {
float SquaredDistance(engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

void TransformCorrect::LateUpdate() {
    engine::Transform& t = transform();
    // The limit is on the squared distance, so differences below about 1e-5 are left alone.
    if (SquaredDistance(t.localEulerAngles(), angles) >= 1e-10f)
        t.SetLocalEulerAngles(angles);
    if (SquaredDistance(t.localScale(), scales) >= 1e-10f)
        t.SetLocalScale(scales);
    engine::Vec3 p = t.localPosition();
    if (p.z != z)
        t.SetLocalPosition({p.x, p.y, z});
}

} // namespace vr

#include "player/vr/Pose3D.h"

#include <cmath>

namespace vr {

namespace {
// The rotation that turns +z to forward and +y as near to up as it can.
engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up) {
    engine::Vec3 f = forward.Normalized();
    if (f == engine::Vec3{})
        return {};
    engine::Vec3 r = engine::Vec3::Cross(up, f).Normalized();
    if (r == engine::Vec3{})
        r = engine::Vec3::Cross(engine::Vec3{0, 1, 0}, f).Normalized();
    engine::Vec3 u = engine::Vec3::Cross(f, r);
    // columns r, u, f of a rotation matrix to a quaternion
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    engine::Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    return q;
}
} // namespace

engine::Mat4 Pose3D::RightHandedMatrix() const {
    return flipZ() * m_matrix * flipZ();
}

void Pose3D::Set(engine::Vec3 position, engine::Quat orientation) {
    m_position = position;
    m_orientation = orientation;
    m_matrix = engine::Mat4::TRS(position, orientation, {1, 1, 1});
}

void Pose3D::Set(const engine::Mat4& matrix) {
    engine::Vec3 position{matrix(0, 3), matrix(1, 3), matrix(2, 3)};
    engine::Vec3 forward{matrix(0, 2), matrix(1, 2), matrix(2, 2)};
    engine::Vec3 up{matrix(0, 1), matrix(1, 1), matrix(2, 1)};
    Set(position, LookRotation(forward, up));
}

} // namespace vr

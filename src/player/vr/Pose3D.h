// A position and an orientation, with the matrix they make; the mutable kind is what the device writes
// each frame.
#pragma once

#include "engine/core/Matrix4.h"

namespace vr {

class Pose3D {
public:
    Pose3D() = default;
    Pose3D(engine::Vec3 position, engine::Quat orientation) { Set(position, orientation); }
    explicit Pose3D(const engine::Mat4& matrix) { Set(matrix); }
    virtual ~Pose3D() = default;

    engine::Vec3 Position() const { return m_position; }
    engine::Quat Orientation() const { return m_orientation; }
    const engine::Mat4& Matrix() const { return m_matrix; }
    // flipZ x Matrix x flipZ
    engine::Mat4 RightHandedMatrix() const;
    static engine::Mat4 flipZ() { return engine::Mat4::Scale({1, 1, -1}); }

protected:
    void Set(engine::Vec3 position, engine::Quat orientation);
    // Position from column 3, orientation looking along column 2 with column 1 up.
    void Set(const engine::Mat4& matrix);

private:
    engine::Vec3 m_position;
    engine::Quat m_orientation;
    engine::Mat4 m_matrix;
};

class MutablePose3D final : public Pose3D {
public:
    using Pose3D::Pose3D;
    using Pose3D::Set;
    void SetRightHanded(const engine::Mat4& matrix) { Set(flipZ() * matrix * flipZ()); }
};

} // namespace vr

// 4x4 matrices and 4-vectors for placing things in space and projecting them (cameras, eyes, quads).
// Column vectors: p' = M * p; storage is column-major, as GL reads it.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cmath>

namespace engine {

struct Vec4 {
    float x{0}, y{0}, z{0}, w{0};
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4&) const = default;
};

struct Mat4 {
    // The default is the identity, which the builders below rely on: they set only the elements
    // that differ. Translation sits in m[12] to m[14].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Arguments are row then column, though storage runs down the columns: (0, 3) is m[12].
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    bool operator==(const Mat4&) const = default;

    static Mat4 Identity() { return {}; }
    // Needed where the identity's ones would be wrong, since a fresh matrix is not empty.
    static Mat4 Zero() {
        Mat4 r;
        r.m.fill(0);
        return r;
    }
    static Mat4 Translate(Vec3 t) {
        Mat4 r;
        r(0, 3) = t.x;
        r(1, 3) = t.y;
        r(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r(0, 0) = s.x;
        r(1, 1) = s.y;
        r(2, 2) = s.z;
        return r;
    }
    // Expects a unit quaternion and gives the same turn as multiplying a vector by it. For 90
    // degrees about y, (0, 2) is 1 and (2, 0) is -1, so the z axis lands on x.
    static Mat4 Rotate(Quat q) {
        Mat4 r;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        r(0, 0) = 1 - 2 * (y * y + z * z);
        r(0, 1) = 2 * (x * y - z * w);
        r(0, 2) = 2 * (x * z + y * w);
        r(1, 0) = 2 * (x * y + z * w);
        r(1, 1) = 1 - 2 * (x * x + z * z);
        r(1, 2) = 2 * (y * z - x * w);
        r(2, 0) = 2 * (x * z - y * w);
        r(2, 1) = 2 * (y * z + x * w);
        r(2, 2) = 1 - 2 * (x * x + y * y);
        return r;
    }
    // The rightmost factor acts first: scale, rotate, then move. With t = (5, 0, 0), 90 degrees
    // about y and scale 2, the point (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (7, 0, 0).
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translate(t) * Rotate(q) * Scale(s); }

    // A GL projection of a view that looks down -z (eye space is right-handed): vertical field of
    // view in degrees.
    static Mat4 Perspective(float fovY, float aspect, float nearZ, float farZ) {
        // The cotangent of half the field of view; 90 degrees gives 1. The planes are positive
        // distances and must differ, and aspect is width over height and not 0.
        float f = 1.0f / std::tan(fovY * kDeg2Rad / 2);
        Mat4 r = Zero();
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        // These two terms send the near plane to -1 and the far plane to 1 after the divide. With
        // near 1 and far 3 they are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
        r(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // Puts -z into w, so the later divide shrinks things with distance.
        r(3, 2) = -1;
        return r;
    }
    // Maps the box onto -1 to 1 on each axis; w stays 1, so size does not change with distance.
    // With left 0 and right 800, x = 0 gives -1 and x = 800 gives 1. Opposite bounds must differ,
    // or a division by zero follows.
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
        Mat4 r;
        r(0, 0) = 2 / (right - left);
        r(1, 1) = 2 / (top - bottom);
        r(2, 2) = -2 / (farZ - nearZ);
        r(0, 3) = -(right + left) / (right - left);
        r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }

    // A * B applies B first, then A. The sum goes into a separate matrix, so assigning the result
    // back to an operand is fine.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r = Zero();
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += (*this)(row, k) * o(k, c);
                r(row, c) = s;
            }
        return r;
    }
    Vec4 operator*(Vec4 v) const {
        const Mat4& a = *this;
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
    }
    // An affine point (w = 1), without the perspective divide.
    Vec3 MultiplyPoint3x4(Vec3 p) const {
        // The bottom row is computed and dropped, so this suits translations, rotations and scales
        // but not a perspective matrix.
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    // A point through a projective matrix, divided by w.
    Vec3 MultiplyPoint(Vec3 p) const {
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        // A w of almost 0 is replaced to avoid dividing by zero, which yields huge coordinates. A
        // negative w is kept, so through Perspective a point behind the eye comes out mirrored;
        // callers that care must test for that beforehand.
        float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
        return {r.x / w, r.y / w, r.z / w};
    }

    // The general inverse (cofactors); a singular matrix gives the zero matrix.
    Mat4 Inverse() const {
        const auto& a = m;
        // Each entry becomes a signed 3x3 determinant of the source, already placed in transposed
        // position, so only the division by the determinant remains.
        std::array<float, 16> inv{};
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Reuses the first row of cofactors against the first column of the source, which is the
        // determinant by expansion.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Mat4 r = Zero();
        // The limit is absolute, so very small scales count as singular too: a uniform scale of
        // 1e-7 has determinant 1e-21 and gives zero.
        if (std::fabs(det) < 1e-20f)
            return r;
        // For a uniform scale of 2 the determinant is 8 and inv[0] is 4, so the first element
        // becomes 0.5.
        for (int i = 0; i < 16; ++i)
            r.m[i] = inv[i] / det;
        return r;
    }
};

} // namespace engine

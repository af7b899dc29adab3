// Small value types of the runtime: vectors, quaternions, colours and rectangles.
#pragma once

#include <cmath>

namespace engine {

// Angles are handed over in degrees and converted with these factors just before the trigonometric
// calls, or just after the inverse ones.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x { 0 }, y { 0 };
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    // Compares exactly; for computed values the tolerance of Approximately is the better fit.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x { 0 }, y { 0 }, z { 0 };
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator-(Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator-() const { return { -x, -y, -z }; }
    constexpr Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr Vec3 operator/(float s) const { return { x / s, y / s, z / s }; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr bool operator==(const Vec3&) const = default;
    // Multiplies component by component, unlike Dot and Cross.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return { a.x * b.x, a.y * b.y, a.z * b.z }; }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
    }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
    // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so the
    // result has length 1 or 0.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec3 {};
    }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15.
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return { 1, 1, 1 }; }
    static constexpr Vec3 Zero() { return {}; }
};

// The tolerance is an absolute difference, not relative to size, so large coordinates may need a
// larger eps.
inline bool Approximately(float a, float b, float eps = 1e-4f) { return std::fabs(a - b) <= eps; }
inline bool Approximately(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return Approximately(a.x, b.x, eps) && Approximately(a.y, b.y, eps) && Approximately(a.z, b.z, eps);
}

// Rotation as a unit quaternion; Euler angles are in degrees, applied Z, then X, then Y.
struct Quat {
    float x { 0 }, y { 0 }, z { 0 }, w { 1 };
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    // The right factor acts first: (a * b) * v turns v by b, then by a. Swapping the factors
    // generally gives another rotation.
    constexpr Quat operator*(Quat q) const {
        return { w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                 w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z };
    }
    // Rotates without building a matrix, and needs a unit quaternion. For 90 degrees about y and v
    // = (0, 0, 1), t is about (1.414, 0, 0), t * w is (1, 0, 0) and the last cross product is (0,
    // 0, -1), which sum to (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u { x, y, z };
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Negating the vector part inverts a unit quaternion only; no division by the squared length
    // is made.
    constexpr Quat Inverse() const { return { -x, -y, -z, w }; }

    // The axis may have any length above 1e-6, as it is normalised here. The half angle is used
    // because rotating a vector applies the quaternion twice over.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return { a.x * s, a.y * s, a.z * s, std::cos(h) };
    }
    static Quat Euler(Vec3 deg) {
        return AngleAxis(deg.y, { 0, 1, 0 }) * AngleAxis(deg.x, { 1, 0, 0 }) * AngleAxis(deg.z, { 0, 0, 1 });
    }
    static Quat Euler(float x, float y, float z) { return Euler(Vec3 { x, y, z }); }

    // Degrees in 0..360 on each axis.
    Vec3 EulerAngles() const {
        // Brings -90 to 270, and folds values from 359.9995 up to 0 so that rounding just below a
        // full turn does not read as almost 360.
        auto wrap = [](float d) {
            d = std::fmod(d, 360.0f);
            if (d < 0)
                d += 360.0f;
            if (d >= 359.9995f)
                d = 0;
            return d;
        };
        // The sine of the x angle, equal to the negated (1, 2) element of the rotation matrix.
        float sinx = 2.0f * (w * x - y * z);
        float ex, ey, ez;
        // Near 90 degrees of x, from about 89.74 on, the y and z turns share one axis and cannot
        // be told apart, so z is set to 0 and y takes the whole turn. This branch also keeps a
        // sine rounded above 1 away from asin.
        if (std::fabs(sinx) >= 0.99999f) {
            ex = std::copysign(90.0f, sinx);
            ey = 2.0f * std::atan2(y, w) * kRad2Deg;
            ez = 0;
        } else {
            // asin yields only -90 to 90, so the angles may differ from those put in while the
            // rotation is the same: Euler(100, 0, 0) reads back as about (80, 180, 180).
            ex = std::asin(sinx) * kRad2Deg;
            ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
            ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
        }
        return { wrap(ex), wrap(ey), wrap(ez) };
    }

    static Quat Slerp(Quat a, Quat b, float t) {
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // q and -q are the same rotation, so b is negated when the dot product is negative, which
        // makes the blend take the shorter way round.
        if (d < 0) {
            b = { -b.x, -b.y, -b.z, -b.w };
            d = -d;
        }
        // For nearly equal rotations the sine below approaches 0, so a straight blend is taken and
        // normalised instead. It also keeps d above 1, from rounding, out of acos.
        if (d > 0.9995f) {
            Quat r { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t };
            float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
            return { r.x / l, r.y / l, r.z / l, r.w / l };
        }
        float th = std::acos(d), s = std::sin(th);
        // At t = 0 the weights are 1 and 0, at t = 1 they are 0 and 1. For d = 0 and t = 0.5 both
        // are about 0.707, which keeps the result at unit length.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return { a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb };
    }
};

// A default colour is opaque white, and Lerp blends alpha like the other channels, without
// clamping t.
struct Color {
    float r { 1 }, g { 1 }, b { 1 }, a { 1 };
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color x, Color y, float t) {
        return { x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t };
    }
    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    static constexpr Color Clear() { return { 0, 0, 0, 0 }; }
};

// A half-line from an origin along a unit direction (pointer and gaze rays).
struct Ray {
    Vec3 origin;
    Vec3 direction { 0, 0, 1 };
    // The distance is a true length only while direction has length 1, which is not enforced here.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x { 0 }, y { 0 }, width { 0 }, height { 0 };
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return { x + width / 2, y + height / 2 }; }
    // Edges count as inside, so a point on the border shared by two rectangles lies in both. A
    // negative width or height contains no point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

} // namespace engine

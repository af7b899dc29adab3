/*
 * Finds the active cameras and converts between world space, eye space and output pixels. The
 * output size comes from the target texture or else the screen, and the viewport scales it; pixel
 * sizes, aspect, projection and both point conversions build on that. Drawing is left to a hook
 * shared by all cameras, which Render calls when one is set.
 */
#include "engine/media/Camera.h"

#include "engine/app/Screen.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Camera)

Camera* Camera::main() {
    for (SceneObject* o : SceneObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->isActiveAndEnabled())
                return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : SceneObject::FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled())
            out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Mat4 Camera::projectionMatrix() const {
    // An explicit matrix wins over every lens setting until it is reset.
    if (m_projection)
        return *m_projection;
    float a = aspect();
    if (orthographic)
        return Mat4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                           nearClipPlane, farClipPlane);
    return Mat4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Mat4& projection) {
    m_projection = projection;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse is taken with unit scale, so the object's own scale does not stretch the view.
    // The flip then puts a point 10 units ahead at z = -10.
    return Mat4::Scale({1, 1, -1}) * Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).Inverse();
}

void Camera::CopyFrom(const Camera& o) {
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    depth = o.depth;
    cullingMask = o.cullingMask;
    rect = o.rect;
    stereoEnabled = o.stereoEnabled;
    stereoTargetEye = o.stereoTargetEye;
    stereoSeparation = o.stereoSeparation;
    // The texture is shared, not duplicated: both cameras then have the same target. The render
    // count is left as it was.
    targetTexture = o.targetTexture;
    m_projection = o.m_projection;
}

Rect Camera::pixelRect() const {
    float fullWidth = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float fullHeight = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // A viewport of {0.5, 0, 0.5, 1} on a 1920 x 1080 output gives {960, 0, 960, 1080}.
    return {rect.x * fullWidth, rect.y * fullHeight, pixelWidth(), pixelHeight()};
}

std::function<void(Camera&)>& Camera::renderNow() {
    // One hook for the whole program, created on first use and returned by reference so that it
    // can be assigned. Empty means no renderer is running.
    static std::function<void(Camera&)> hook;
    return hook;
}

void Camera::Render() {
    ++m_renderCount;
    if (auto& hook = renderNow())
        hook(*this);
}

float Camera::pixelWidth() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    return w * rect.width;
}

float Camera::pixelHeight() const {
    float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    return h * rect.height;
}

float Camera::aspect() const {
    float h = pixelHeight();
    // An output without height counts as square, which avoids dividing by zero.
    return h > 0 ? pixelWidth() / h : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 v = t.rotation().Inverse() * (world - t.position());
    // Half the height seen at the point's depth: a 60 degree view at 10 units gives tan(30) * 10,
    // about 5.77. An orthographic view is equally high at every depth.
    float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * kDeg2Rad / 2) * v.z;
    float halfWidth = halfHeight * aspect();
    // A point level with a perspective camera has no place on the screen, and dividing by this
    // would blow up; only its depth is returned.
    if (std::fabs(halfHeight) < 1e-6f)
        return {0, 0, v.z};
    float nx = v.x / halfWidth, ny = v.y / halfHeight;
    float fullWidth = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float fullHeight = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // Maps -1..1 to the viewport's pixels and adds the viewport's corner, so 0 lands in its
    // middle.
    return {rect.x * fullWidth + (nx + 1) / 2 * pixelWidth(),
            rect.y * fullHeight + (ny + 1) / 2 * pixelHeight(), v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Transform& t = transform();
    float fullWidth = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float fullHeight = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // At least one pixel each way, so an empty viewport cannot cause a division by zero.
    float w = std::max(pixelWidth(), 1.0f), h = std::max(pixelHeight(), 1.0f);
    // Pixels to -1..1: in a viewport 1920 wide starting at 0, x = 960 gives 0 and x = 1920 gives
    // 1.
    float nx = (screen.x - rect.x * fullWidth) / w * 2 - 1;
    float ny = (screen.y - rect.y * fullHeight) / h * 2 - 1;
    if (orthographic) {
        // Orthographic rays are parallel, so the screen point shifts the origin, on the near
        // plane, rather than the direction.
        Vec3 local{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return {t.position() + t.rotation() * local, t.forward()};
    }
    float halfHeight = std::tan(fieldOfView * kDeg2Rad / 2);
    // The point on the plane one unit ahead, where the half height is just the tangent; rotating
    // it gives the world direction.
    Vec3 dir = Vec3{nx * halfHeight * aspect(), ny * halfHeight, 1}.Normalized();
    return {t.position(), t.rotation() * dir};
}

} // namespace engine

// A view into the scene: projection, clear flags, culling mask (a bit per layer), viewport and target
// texture. The renderer draws every enabled camera each frame, lowest depth first, and a camera whose
// Render() is called draws at once. Screen points are in pixels from the bottom-left corner of the
// camera's output. Eye space looks down -z, as GL projections expect (the world's +z is in front).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Matrix4.h"
#include "engine/media/RenderTexture.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class StereoTargetEye { None = 0, Left = 1, Right = 2, Both = 3 };

class Camera final : public Component {
public:
    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    // Every enabled camera on an active object, lowest depth first.
    static std::vector<Camera*> allCameras();

    float fieldOfView{60}; // vertical, degrees
    float nearClipPlane{0.3f};
    float farClipPlane{1000};
    bool orthographic{false};
    float orthographicSize{5};
    CameraClearFlags clearFlags{CameraClearFlags::Skybox};
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    float depth{0};
    int cullingMask{-1};
    Rect rect{0, 0, 1, 1}; // normalised viewport
    bool stereoEnabled{false};
    StereoTargetEye stereoTargetEye{StereoTargetEye::Both};
    float stereoSeparation{0.022f};
    std::shared_ptr<RenderTexture> targetTexture;

    // The output size: the target texture's, else the screen's, times the viewport.
    // The projection drawn with: the explicit one when set, else from the field of view (or the
    // orthographic size), the aspect and the clip planes.
    Mat4 projectionMatrix() const;
    void SetProjectionMatrix(const Mat4& projection);
    void ResetProjectionMatrix() { m_projection.reset(); }
    bool hasExplicitProjection() const { return m_projection.has_value(); }
    // World to eye space (the camera's placement inverted, z flipped).
    Mat4 worldToCameraMatrix() const;
    // Every setting of another camera (projection, clearing, mask, viewport, target, depth, stereo).
    void CopyFrom(const Camera& other);
    // The viewport in pixels of the output.
    Rect pixelRect() const;

    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    // x, y in screen pixels; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 screen) const;

    // Draws this camera now (into its target, or its viewport of the screen) when a renderer runs;
    // counted either way.
    void Render();
    int renderCount() const { return m_renderCount; }
    // Set by the renderer while it runs.
    static std::function<void(Camera&)>& renderNow();

    template <typename B> static void Describe(B& b) {
        b.Field("fieldOfView", &Camera::fieldOfView);
        b.Field("nearClipPlane", &Camera::nearClipPlane);
        b.Field("farClipPlane", &Camera::farClipPlane);
        b.Field("orthographic", &Camera::orthographic);
        b.Field("orthographicSize", &Camera::orthographicSize);
        b.Field("clearFlags", &Camera::clearFlags);
        b.Field("backgroundColor", &Camera::backgroundColor);
        b.Field("depth", &Camera::depth);
        b.Field("cullingMask", &Camera::cullingMask);
        b.Field("rect", &Camera::rect);
        b.Field("stereoEnabled", &Camera::stereoEnabled);
        b.Field("stereoTargetEye", &Camera::stereoTargetEye);
        b.Field("stereoSeparation", &Camera::stereoSeparation);
    }

private:
    int m_renderCount{0};
    std::optional<Mat4> m_projection;
};

} // namespace engine

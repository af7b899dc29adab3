// The renderer's state and its steps, shared by its source files. Renderer-internal.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Ref.h"
#include "engine/render/GlBuffers.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/GpuCache.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class SceneObject;
class Transform;

Mat4 LocalToWorld(const Transform& t);

// A running 64-bit digest of what a frame would draw; two frames with the same digest draw the same picture.
struct FrameDigest {
    uint64_t value{0x9E3779B97F4A7C15ull};

    void Word(uint64_t w) {
        value ^= w + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
        value *= 0xBF58476D1CE4E5B9ull;
        value ^= value >> 31;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i)
            tail = (tail << 8) | p[i];
        Word(tail);
    }
    template <typename T> void Add(const T& v) { Bytes(&v, sizeof v); }
    void Add(const void* pointer) { Word(reinterpret_cast<uintptr_t>(pointer)); }
};

struct ImmediateCommand {
    bool clearDepth{false};
    ImmediatePrimitive primitive{ImmediatePrimitive::Triangles};
    std::vector<Vec3> vertices;
    Color color;
    Mat4 transform;
    ImmediateSpace space{ImmediateSpace::Pixels};
};

struct Renderer::Impl {
    Engine* engine{nullptr};
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlPrograms> programs;
    std::unique_ptr<GpuCache> cache;
    std::unique_ptr<MeshCache> meshes;
    std::unique_ptr<VertexArray> stream;
    std::unique_ptr<VertexArray> fullScreenQuad;
    GlyphAtlas atlas;
    int renderHook{0}, endHook{0};
    bool lost{false};
    bool drawn{false};
    int64_t frames{0};
    // What the picture on the screen shows; a frame that would draw the same is not drawn again.
    uint64_t shownDigest{0};
    bool drewThisFrame{false};
    // Something drew outside the frame (a camera rendered by hand, a blit, a resize): draw the next one.
    bool invalid{true};
    bool drawing{false};
    int drawCalls{0};
    int screenWidth{0}, screenHeight{0};
    std::vector<ImmediateCommand> immediates;
    struct Temporary {
        std::shared_ptr<RenderTexture> texture;
        bool inUse{false};
        int64_t lastUsed{0};
    };
    std::vector<Temporary> temporaries;
    std::vector<Ref<Canvas>> warnedCanvases;
    // scratch of the UI pass
    std::vector<GpuVertex> uiVertices;
    std::vector<uint32_t> uiIndices;

    ~Impl();
    bool Start(const Options& options, std::string* error);

    void DrawFrame();
    void FinishFrame();
    // The digest of everything the frame would draw: the screen, the cameras and their effects, the meshes
    // and the canvases as built (geometry, textures and their versions, mask steps), video frames by serial.
    uint64_t DigestFrame();
    void DigestScene(FrameDigest& d, Camera& camera, int w, int h);
    void DigestCanvas(FrameDigest& d, Canvas& canvas, float pixelsPerUnit, bool depthTest);
    void RenderCamera(Camera& camera);
    void DrawScene(Camera& camera, GpuTarget& target, int x, int y, int w, int h);
    void DrawMeshes(Camera& camera, const Mat4& viewProjection);
    void FlushImmediates();

    // Draws one canvas tree (nested canvases that sort on their own excluded); screen-space canvases
    // come in pixels with no depth test, world-space ones with the camera's depth buffer.
    void DrawCanvas(Canvas& canvas, const Mat4& viewProjection, float pixelsPerUnit, bool depthTest);
    // Binds a target (null: the screen) with its viewport.
    void BindTarget(GpuTarget* target, int x, int y, int w, int h);
    GpuTarget& ScreenTarget();
    // The target's pixels, top row first.
    std::shared_ptr<Texture2D> ReadTarget(const GpuTarget& target);
    // Draws a texture over a viewport of a target through a shader pass (no shader: a copy).
    void BlitTexture(GLuint source, int sourceWidth, int sourceHeight, GpuTarget* target, int x, int y, int w,
                     int h, const Material* material, int pass);
    // Warns once per canvas (zero size and the like).
    void WarnCanvas(Canvas& canvas, const std::string& text);
};

} // namespace engine

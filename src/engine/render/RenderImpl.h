// The renderer's state and its steps, shared by its source files. Renderer-internal.
#pragma once

#include "engine/core/Math.h"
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
class MeshDisplay;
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

enum class StencilAction { Keep, Raise, Lower };

// One draw of a canvas: triangles that share a texture and a mask state.
struct UiBatch {
    std::shared_ptr<Texture2D> texture; // null: vertex colours only
    int stencilRef{0};
    StencilAction action{StencilAction::Keep};
    bool colorWrite{true};
    size_t firstIndex{0}, indexCount{0};
    bool masked() const { return stencilRef != 0 || action != StencilAction::Keep; } // tests the stencil
    // while building
    std::vector<uint32_t> indices;
    std::vector<Rect> bounds;
};

// A canvas tree turned into triangles (in its parents' space) and batches, for one pixel density.
struct CanvasBuild {
    const Canvas* canvas{nullptr};
    float pixelsPerUnit{1};
    bool depthTest{false};
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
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
    // the next pictures of the video materials the frame shows, gathered with its digest
    std::vector<std::shared_ptr<const VideoFrame>> nextPictures;
    bool drewThisFrame{false};
    // Something drew outside the frame (a camera rendered by hand, a blit, a resize): draw the next one.
    bool invalid{true};
    bool drawing{false};
    int drawCalls{0};
    int screenWidth{0}, screenHeight{0};
    GpuTarget* boundTarget{nullptr};
    std::vector<ImmediateCommand> immediates;
    struct Temporary {
        std::shared_ptr<RenderTexture> texture;
        bool inUse{false};
        int64_t lastUsed{0};
    };
    std::vector<Temporary> temporaries;
    std::vector<Ref<Canvas>> warnedCanvases;
    // What the frame's digest found and built: the scene's cameras, mesh displays and canvases, and the
    // canvases as triangles. The frame draws them as they are, unless code that could change them ran
    // since (a camera's listeners and effects). Builds from `canvasBuildsUsed` on are storage kept for
    // the next frame.
    bool framing{false}; // from the digest to the end of the frame's drawing
    struct SceneLists {
        bool valid{false};
        std::vector<Camera*> cameras; // active ones, by depth
        std::vector<MeshDisplay*> meshes;
        std::vector<Canvas*> canvases;
    } lists;
    std::vector<CanvasBuild> canvasBuilds;
    size_t canvasBuildsUsed{0};
    CanvasBuild scratchBuild; // a canvas drawn without such a build
    const SceneLists& Lists();
    void SceneMayHaveChanged() {
        lists.valid = false;
        canvasBuildsUsed = 0;
    }
    // Runs code of the app's (a listener, an effect) in the middle of drawing.
    template <typename F> void RunAppCode(F&& f) {
        SceneMayHaveChanged();
        f();
        SceneMayHaveChanged();
    }
    // A frame, or a camera drawn by hand: the scene is looked up once inside, and forgotten after.
    struct FrameScope {
        Impl& impl;
        bool outer;
        explicit FrameScope(Impl& i) : impl(i), outer(i.framing) {
            impl.SceneMayHaveChanged();
            impl.framing = true;
        }
        ~FrameScope() {
            impl.framing = outer;
            impl.SceneMayHaveChanged();
        }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };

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
    // Whether the camera's scene needs its depth buffer: not when it is one mesh whose drawn triangles
    // never cover each other (each pixel then takes its one fragment, with or without the test) and no
    // later draw reads that depth. A software GPU pays for the clear and the test on every pixel.
    bool SceneNeedsDepth(const Camera& camera);
    // A video sphere around the eye, near and far planes clear of it: opaque, it fills every pixel of the
    // camera's view, so the colour clear under it can be left out. With the eye at its centre, each
    // pixel's ray (in the sphere's space) also tells where it shows the picture.
    struct Cover {
        const MeshDisplay* mesh{nullptr}; // null when there is none
        bool centred{false};
        Vec3 ray0, rayX, rayY; // through the viewport's centre, and the change to its right and top edges
    };
    Cover CoveringMesh(const Camera& camera, int w, int h);
    void DrawMeshes(Camera& camera, const Mat4& viewProjection, bool depth, const Cover& cover, bool whole);
    // Clears the bound target's depth and stencil if they are stale, before a draw that tests them.
    void ReadyDepthStencil();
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

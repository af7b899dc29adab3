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

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class SceneObject;
class Transform;

Mat4 LocalToWorld(const Transform& t);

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
    // Draws a texture over a viewport of a target through a shader pass (no shader: a copy).
    void BlitTexture(GLuint source, int sourceWidth, int sourceHeight, GpuTarget* target, int x, int y, int w,
                     int h, const Material* material, int pass);
    // Warns once per canvas (zero size and the like).
    void WarnCanvas(Canvas& canvas, const std::string& text);
};

} // namespace engine

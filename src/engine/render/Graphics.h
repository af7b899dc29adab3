// Drawing outside the scene graph: full-screen passes between pictures, temporary pictures for
// them, and immediate-mode triangles, strips and quads over the screen (drawn after the screen-space
// canvases, in the order given, at the latest at the end of the frame). Nothing happens while no
// renderer runs.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/media/Material.h"
#include "engine/media/RenderTexture.h"

#include <memory>
#include <vector>

namespace engine {

enum class ImmediatePrimitive { Triangles, TriangleStrip, Quads };
// Pixels of the screen from its bottom-left corner, or 0..1 across it.
enum class ImmediateSpace { Pixels, Viewport };

class Graphics final {
public:
    // Draws the source over the whole destination (null: the screen) through a pass of the material's
    // shader, or copies it when there is no material or shader.
    static void Blit(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination, const Material* material = nullptr,
                     int pass = 0);
    // A picture for the passes of one frame; released ones are handed out again.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       FilterMode filter = FilterMode::Bilinear);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    static void ClearDepth();
    // Vertices go through the transform into the space; quads take four vertices each.
    static void DrawImmediate(ImmediatePrimitive primitive, std::vector<Vec3> vertices, Color color,
                              const Mat4& transform = {}, ImmediateSpace space = ImmediateSpace::Pixels);
};

} // namespace engine

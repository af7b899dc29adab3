// The canvas pass: walks a canvas tree in drawing order (parents before children, siblings in
// order), turns graphics into triangles in the canvas's space, and draws them in batches that share a
// texture and a mask state. On screen-space canvases an element joins an earlier batch of its texture
// when nothing drawn since overlaps it, so a grid of pictures with labels draws in two batches, not
// one per element; the picture is the same as in strict order. Masks write their shape into the stencil
// buffer: a mask raises the stencil value inside its shape, its subtree draws only where the value matches,
// and the shape is lowered again after the subtree.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Font.h"
#include "engine/render/RenderImpl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Batch = UiBatch;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

class CanvasBuilder {
public:
    CanvasBuilder(Renderer::Impl& r, Canvas& root, float pixelsPerUnit, bool reorder, CanvasBuild& out)
        : m_r(r), m_root(root), m_pixelsPerUnit(pixelsPerUnit), m_reorder(reorder), m_vertices(out.vertices),
          m_indices(out.indices), m_batches(out.batches) {
        out.canvas = &root;
        out.pixelsPerUnit = pixelsPerUnit;
        out.depthTest = !reorder;
        m_vertices.clear();
        m_indices.clear();
        m_batches.clear();
    }

    void Walk(SceneObject& o, const Mat4& parentMatrix, float parentAlpha, int depth) {
        if (!o.activeInHierarchy())
            return;
        if (auto* nested = o.GetComponent<Canvas>();
            nested && nested != &m_root && nested->overrideSorting && nested->isActiveAndEnabled())
            return; // drawn in its own place in the sorting order
        const Transform& t = o.transform();
        Mat4 matrix = parentMatrix * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        float alpha = parentAlpha;
        float own = 1;
        bool ignoreParents = false;
        for (CanvasGroup* g : o.GetComponents<CanvasGroup>())
            if (g->enabled()) {
                own *= g->alpha;
                ignoreParents = ignoreParents || g->ignoreParentGroups;
            }
        alpha = ignoreParents ? own : alpha * own;
        if (alpha <= 0)
            return;
        Graphic* graphic = nullptr;
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) {
                graphic = g;
                break;
            }
        Mask* mask = o.GetComponent<Mask>();
        if (mask && !mask->isActiveAndEnabled())
            mask = nullptr;
        RectTransform* rt = RectTransform::Of(&o);
        if (mask && rt) {
            ShapeOf(graphic, *rt, matrix, alpha);
            AddBatch(graphic ? graphic->mainTexture() : nullptr, depth, StencilAction::Raise,
                     mask->showMaskGraphic && graphic != nullptr);
            ++depth;
        } else if (graphic && rt && (graphic->color.a > 0 || dynamic_cast<Text*>(graphic))) {
            // a fully transparent picture costs no pixels; it still takes the pointer
            AddGraphic(*graphic, *rt, matrix, alpha, depth);
        }
        for (auto& child : o.children())
            Walk(*child, matrix, alpha, depth);
        if (mask && rt) {
            ShapeOf(graphic, *rt, matrix, alpha);
            AddBatch(nullptr, depth, StencilAction::Lower, false);
        }
    }

    // Lays the batches' indices out one after the other.
    const std::vector<Batch>& Finish() {
        for (Batch& b : m_batches) {
            b.firstIndex = m_indices.size();
            b.indexCount = b.indices.size();
            m_indices.insert(m_indices.end(), b.indices.begin(), b.indices.end());
        }
        return m_batches;
    }

private:
    void Emit(const UIMesh& mesh, const Mat4& matrix, float alpha) {
        auto base = uint32_t(m_vertices.size());
        for (const UIVertex& v : mesh.vertices) {
            Vec3 p = matrix.MultiplyPoint3x4(v.position);
            m_vertices.push_back({p.x, p.y, p.z, v.uv.x, v.uv.y, Byte(v.color.r), Byte(v.color.g),
                                  Byte(v.color.b), Byte(v.color.a * alpha)});
        }
        for (uint32_t i : mesh.indices)
            if (i < mesh.vertices.size())
                m_pending.push_back(base + i);
    }

    // The mask's own geometry, or its rectangle when it has no graphic.
    void ShapeOf(Graphic* graphic, RectTransform& rt, const Mat4& matrix, float alpha) {
        m_mesh.Clear();
        if (graphic && !dynamic_cast<Text*>(graphic))
            graphic->PopulateMesh(m_mesh);
        else
            m_mesh.AddQuad(rt.rect(), Color::White(), {0, 0, 1, 1});
        Emit(m_mesh, matrix, alpha);
    }

    void AddGraphic(Graphic& g, RectTransform& rt, const Mat4& matrix, float alpha, int depth) {
        if (auto* text = dynamic_cast<Text*>(&g)) {
            AddText(*text, rt, matrix, alpha, depth);
            return;
        }
        g.PopulateMesh(m_mesh);
        Emit(m_mesh, matrix, alpha);
        AddBatch(g.mainTexture(), depth, StencilAction::Keep, true);
    }

    void AddText(Text& text, RectTransform& rt, const Mat4& matrix, float alpha, int depth) {
        Font* font = Font::Default();
        if (!font)
            return;
        const TextLayout& layout = text.layout();
        Rect r = rt.rect();
        float scale = std::fabs(text.transform().lossyScale().x) * m_pixelsPerUnit;
        // an outline is the same glyphs drawn first, once at each corner of its distance
        Outline* outline = text.sceneObject()->GetComponent<Outline>();
        bool outlined = outline && outline->enabled() && outline->effectColor.a > 0;
        static constexpr Vec2 kCorners[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        // glyphs of one page go together; a label rarely spans two
        int page = -1;
        for (const TextGlyph& g : layout.glyphs) {
            if (g.glyphId == 0 || g.size <= 0)
                continue;
            int pixelSize = std::clamp(int(std::lround(g.size * scale)), 4, 256);
            const GlyphAtlas::Entry& e = m_r.atlas.Get(*font, g.glyphId, pixelSize, g.bold, g.italic);
            if (e.page < 0)
                continue;
            float k = g.size / float(pixelSize); // local units per glyph pixel
            float penX = r.x + g.x + g.offsetX;
            float baseY = r.yMax() - g.y - g.baseline + g.offsetY;
            Rect box{penX + float(e.left) * k, baseY + float(e.top - e.height) * k, float(e.width) * k,
                     float(e.height) * k};
            if (page >= 0 && e.page != page)
                AddBatch(m_r.atlas.page(page), depth, StencilAction::Keep, true);
            page = e.page;
            m_mesh.Clear();
            if (outlined) {
                Color c = outline->effectColor;
                c.a *= g.color.a;
                for (Vec2 k : kCorners) {
                    Rect shifted = box;
                    shifted.x += k.x * outline->effectDistance.x;
                    shifted.y += k.y * outline->effectDistance.y;
                    m_mesh.AddQuad(shifted, c, e.uv);
                }
            }
            m_mesh.AddQuad(box, g.color, e.uv);
            Emit(m_mesh, matrix, alpha);
        }
        if (page >= 0)
            AddBatch(m_r.atlas.page(page), depth, StencilAction::Keep, true);
    }

    // Files the triangles emitted since the last call: into the latest batch that draws alike and has
    // nothing overlapping drawn after it, or into a new batch at the end. Mask steps are barriers.
    void AddBatch(std::shared_ptr<Texture2D> texture, int ref, StencilAction action, bool colorWrite) {
        if (m_pending.empty())
            return;
        Rect box = Bounds();
        auto alike = [&](const Batch& b) {
            return b.texture == texture && b.stencilRef == ref && b.action == action &&
                   b.colorWrite == colorWrite;
        };
        Batch* into = nullptr;
        if (action == StencilAction::Keep)
            for (auto it = m_batches.rbegin(); it != m_batches.rend(); ++it) {
                if (alike(*it)) {
                    into = &*it;
                    break;
                }
                if (!m_reorder || it->action != StencilAction::Keep ||
                    std::any_of(it->bounds.begin(), it->bounds.end(),
                                [&](const Rect& r) { return Overlap(r, box); }))
                    break;
            }
        if (!into) {
            m_batches.push_back({std::move(texture), ref, action, colorWrite, 0, 0, {}, {}});
            into = &m_batches.back();
        }
        into->indices.insert(into->indices.end(), m_pending.begin(), m_pending.end());
        into->bounds.push_back(box);
        m_pending.clear();
        m_pendingVertex = m_vertices.size();
    }

    // The x-y bounds of the vertices emitted since the last batch.
    Rect Bounds() const {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (size_t i = m_pendingVertex; i < m_vertices.size(); ++i) {
            x0 = std::min(x0, m_vertices[i].x);
            y0 = std::min(y0, m_vertices[i].y);
            x1 = std::max(x1, m_vertices[i].x);
            y1 = std::max(y1, m_vertices[i].y);
        }
        return x0 <= x1 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    }

    Renderer::Impl& m_r;
    Canvas& m_root;
    float m_pixelsPerUnit;
    bool m_reorder;
    std::vector<GpuVertex>& m_vertices;
    std::vector<uint32_t>& m_indices;
    std::vector<Batch>& m_batches;
    std::vector<uint32_t> m_pending;
    size_t m_pendingVertex{0};
    UIMesh m_mesh;
};

} // namespace

namespace {

bool HasNoSize(Canvas& canvas) {
    auto* rt = RectTransform::Of(canvas.sceneObject());
    return canvas.isRootCanvas() && (!rt || rt->size().x <= 0 || rt->size().y <= 0);
}

// The canvas's triangles and batches, in its parents' space and under their groups' alpha.
const std::vector<Batch>& Build(CanvasBuilder& b, Canvas& canvas) {
    Transform* parent = canvas.transform().parent();
    float alpha = parent ? CanvasGroup::EffectiveAlpha(parent->sceneObject()) : 1;
    b.Walk(*canvas.sceneObject(), parent ? LocalToWorld(*parent) : Mat4::Identity(), alpha, 0);
    return b.Finish();
}

} // namespace

void Renderer::Impl::DigestCanvas(FrameDigest& d, Canvas& canvas, float pixelsPerUnit, bool depthTest) {
    d.Add(&canvas);
    if (HasNoSize(canvas))
        return;
    if (canvasBuildsUsed == canvasBuilds.size())
        canvasBuilds.emplace_back();
    CanvasBuild& built = canvasBuilds[canvasBuildsUsed++];
    CanvasBuilder b(*this, canvas, pixelsPerUnit, !depthTest, built);
    const std::vector<Batch>& batches = Build(b, canvas);
    // glyphs the walk added to the atlas count as drawn from now on, not as a change of the next frame
    atlas.Apply();
    d.Add(batches.size());
    d.Bytes(built.vertices.data(), built.vertices.size() * sizeof(GpuVertex));
    d.Bytes(built.indices.data(), built.indices.size() * sizeof(uint32_t));
    for (const Batch& batch : batches) {
        d.Add(batch.texture.get());
        d.Add(batch.texture ? batch.texture->version() * 4 + uint64_t(batch.texture->filterMode) : 0);
        d.Add(batch.stencilRef);
        d.Add(int(batch.action) * 2 + int(batch.colorWrite));
        d.Add(batch.firstIndex);
        d.Add(batch.indexCount);
    }
}

void Renderer::Impl::DrawCanvas(Canvas& canvas, const Mat4& viewProjection, float pixelsPerUnit,
                                bool depthTest) {
    if (HasNoSize(canvas)) {
        WarnCanvas(canvas, "has zero size; not drawn");
        return;
    }
    const CanvasBuild* built = nullptr;
    if (framing)
        for (size_t i = 0; i < canvasBuildsUsed && !built; ++i)
            if (const CanvasBuild& c = canvasBuilds[i];
                c.canvas == &canvas && c.pixelsPerUnit == pixelsPerUnit && c.depthTest == depthTest)
                built = &c;
    if (!built) {
        // world-space canvases keep strict order: their elements may stand at different depths
        CanvasBuilder b(*this, canvas, pixelsPerUnit, !depthTest, scratchBuild);
        Build(b, canvas);
        built = &scratchBuild;
    }
    const std::vector<Batch>& batches = built->batches;
    if (batches.empty())
        return;
    atlas.Apply();

    // masks step the stencil up and down, world canvases test the depth
    if (depthTest || std::any_of(batches.begin(), batches.end(), [](const Batch& b) { return b.masked(); }))
        ReadyDepthStencil();
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Every mask lowers the stencil again after its subtree, so each canvas starts on a clear stencil, and
    // a batch outside all masks draws while the stencil is clear everywhere: it needs no stencil test
    // (which costs a software GPU a read of the stencil per pixel).
    glDisable(GL_STENCIL_TEST);
    bool stencil = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool write = true;
    stream->Upload(built->vertices, built->indices, true);
    stream->Bind();
    GlPrograms::UnlitState st;
    st.mvp = viewProjection;
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : batches) {
        GLuint tex = batch.texture ? cache->Texture(batch.texture) : 0;
        if (batch.texture && !tex && batch.action == StencilAction::Keep)
            continue; // a picture the GPU refused
        st.mode = tex ? SampleMode::Rgba : SampleMode::None;
        programs->UseUnlit(st);
        glBindTexture(GL_TEXTURE_2D, tex);
        bool masked = batch.masked();
        if (masked != stencil) {
            stencil = masked;
            stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        }
        if (masked) {
            glStencilMask(0xFF);
            glStencilFunc(GL_EQUAL, batch.stencilRef, 0xFF);
            GLenum pass = batch.action == StencilAction::Raise   ? GL_INCR
                          : batch.action == StencilAction::Lower ? GL_DECR
                                                                 : GL_KEEP;
            glStencilOp(GL_KEEP, GL_KEEP, pass);
        }
        if (batch.colorWrite != write) {
            write = batch.colorWrite;
            glColorMask(write, write, write, write);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(batch.firstIndex * sizeof(uint32_t)));
        ++drawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace engine

/*
 * Draws a rounded rectangle as a mesh and applies the same outline to pointer hits. PopulateMesh
 * corrects the fields, lays out the strips, then adds a fan per corner, taking every UV from
 * GetTextureUVS. Awake installs a filter that converts screen points to local space and asks
 * ContainsLocal. Both work in coordinates centred on the rectangle.
 */
#include "widgets/images/ZAVRawImageRadius.h"

#include "engine/ui/RectTransform.h"
#include "widgets/images/MeshColor.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(ZAVRawImageRadius)

std::vector<engine::Vec2> ZAVRawImageRadius::GetTextureUVS(const std::vector<engine::Vec2>& points, float tw,
                                                           float th) {
    std::vector<engine::Vec2> uvs;
    uvs.reserve(points.size());
    // Dividing by the size and adding a half maps the centred range to 0..1: for tw = 100, x = -50
    // gives 0 and x = 50 gives 1.
    for (auto p : points)
        uvs.push_back({p.x / tw + 0.5f, p.y / th + 0.5f});
    return uvs;
}

void ZAVRawImageRadius::Awake() {
    RawImage::Awake();
    hitFilter = [this](engine::Vec2 screen) { return ContainsLocal(rectTransform().ScreenToLocal(screen)); };
}

bool ZAVRawImageRadius::ContainsLocal(engine::Vec2 local) const {
    engine::Rect rect = rectTransform().rect();
    float hw = rect.width / 2, hh = rect.height / 2, r = std::max(0.0f, Radius);
    // Absolute values fold the four corners into one, so a single circle test serves them all.
    float ax = std::fabs(local.x), ay = std::fabs(local.y);
    if (ax > hw || ay > hh)
        return false;
    // For a 100 x 60 rectangle with radius 10, (cx, cy) is (40, 20). Point (47, 27) gives 49 + 49
    // = 98, within 100, so it is inside; (48, 28) gives 128 and is outside.
    float cx = hw - r, cy = hh - r;
    if (ax <= cx || ay <= cy)
        return true;
    return (ax - cx) * (ax - cx) + (ay - cy) * (ay - cy) <= r * r;
}

void ZAVRawImageRadius::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    // the build keeps its fields in range, as the editor would
    auto& fields = const_cast<ZAVRawImageRadius&>(*this);
    if (fields.Radius < 0)
        fields.Radius = 0;
    // The fan step below divides by this count, so it must be at least 1.
    if (fields.TriangleNum < 1)
        fields.TriangleNum = 1;
    engine::Rect rect = rectTransform().rect();
    float tw = rect.width, th = rect.height;
    // An empty rectangle leaves the mesh cleared and keeps the UV division away from zero.
    if (tw <= 0 || th <= 0)
        return;
    float hw = tw / 2, hh = th / 2, r = Radius;
    int triangles = TriangleNum;
    engine::Color colour = VertexColor(color);
    auto addVert = [&](engine::Vec2 p) {
        mesh.AddVert({p.x, p.y, 0}, colour, GetTextureUVS({p}, tw, th).front());
    };
    auto strip = [&](engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
        // Taken before the vertices are added, so the indices point at this strip's own four.
        auto base = uint32_t(mesh.vertices.size());
        for (auto p : {a, b, c, d})
            addVert(p);
        mesh.AddTriangle(base, base + 1, base + 2);
        mesh.AddTriangle(base, base + 2, base + 3);
    };
    strip({-hw, r - hh}, {-hw, hh - r}, {r - hw, hh - r}, {r - hw, r - hh});
    strip({r - hw, -hh}, {r - hw, hh}, {hw - r, hh}, {hw - r, -hh});
    strip({hw - r, r - hh}, {hw - r, hh - r}, {hw, hh - r}, {hw, r - hh});

    // The fan's hub, the first point on its arc, and the angle of that point, from which the arc
    // runs a quarter turn counter-clockwise.
    struct Corner {
        engine::Vec2 centre, start;
        float angle;
    };
    const Corner corners[] = {
        {{r - hw, r - hh}, {-hw, r - hh}, 3.1415927f},
        {{r - hw, hh - r}, {r - hw, hh}, 1.5707964f},
        {{hw - r, hh - r}, {hw, hh - r}, 0},
        {{hw - r, r - hh}, {hw - r, -hh}, 4.712389f},
    };
    float delta = 1.5707964f / float(triangles);
    for (const Corner& corner : corners) {
        auto z = uint32_t(mesh.vertices.size());
        addVert(corner.centre);
        float a = corner.angle;
        for (int i = 0; i < triangles; ++i) {
            a += delta;
            // Only the first triangle adds the starting point; later ones reuse the previous arc
            // point. Three triangles thus need five vertices: z, z + 1 and three arc points.
            if (i == 0)
                addVert(corner.start);
            addVert({corner.centre.x + r * std::cos(a), corner.centre.y + r * std::sin(a)});
            mesh.AddTriangle(z, z + 1 + uint32_t(i), z + 2 + uint32_t(i));
        }
    }
}

} // namespace vr

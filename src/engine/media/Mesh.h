// Triangles a mesh display draws: positions in the object's space, one UV per vertex, and a change
// counter so a renderer knows when to upload the arrays again.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mesh final {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices; // three per triangle, clockwise seen from the side that is drawn

    uint64_t version() const { return m_version; }
    void MarkChanged() { ++m_version; }

    // A width x height rectangle centred on the origin in the XY plane, seen from -Z (a camera at
    // the origin looking along +Z sees it when the quad sits in front of it); UV (0,0) bottom left.
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    // A UV sphere around the origin with `segments` steps around and segments/2 from pole to pole.
    // Inward spheres face their centre (a video sphere around the viewer); u runs from 0 to 1 once
    // around, starting behind the viewer so that u = 0.5 lies straight ahead on +Z; v = 0 at the bottom.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments, bool inward);

private:
    uint64_t m_version{1};
};

} // namespace engine

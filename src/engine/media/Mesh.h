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

    // Whether two of its triangles can cover the same pixel, as its maker knows it: never for triangles
    // side by side in one plane, nor for a convex surface with its back faces culled. Until it changes.
    bool MayOverlapItself(bool culled) const {
        return !(m_flatAt == m_version || (culled && m_convexAt == m_version));
    }

    // Whether it is an inward surface closed around its origin: every face lies between `inner` and `outer`
    // of it, so a viewer within `inner` sees it wherever it looks. Until it changes.
    bool Encloses(float& inner, float& outer) const {
        if (m_enclosesAt != m_version)
            return false;
        inner = m_radius / 2; // the faces of the coarsest sphere (4 around) are sqrt(1/3) of it away
        outer = m_radius;
        return true;
    }

    // Whether its UVs are those of `Sphere`: u from the direction around +Y (0.5 on +Z, the seam on -Z,
    // growing towards +X), v from the height (0 at the bottom pole). Until it changes.
    bool MapsDirectionsAsSphere() const { return m_sphereAt == m_version; }

private:
    uint64_t m_version{1};
    uint64_t m_enclosesAt{0};
    float m_radius{0};
    uint64_t m_flatAt{0}, m_convexAt{0}, m_sphereAt{0}; // the versions its maker made so
};

} // namespace engine

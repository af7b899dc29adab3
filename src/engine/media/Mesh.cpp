#include "engine/media/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    float hw = width / 2, hh = height / 2;
    m->vertices = {{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->m_flatAt = m->m_version;
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, bool inward) {
    auto m = std::make_shared<Mesh>();
    int around = std::max(segments, 4);
    int rings = std::max(around / 2, 2);
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        float polar = (v - 0.5f) * kPi; // -90 at the bottom, +90 at the top
        // the poles are points and the seam's two columns one, so the surface has no gap, however thin
        bool pole = r == 0 || r == rings;
        float c = pole ? 0.f : std::cos(polar), height = pole ? (r == 0 ? -1.f : 1.f) : std::sin(polar);
        for (int s = 0; s <= around; ++s) {
            float u = float(s) / float(around);
            // u = 0.5 straight ahead (+Z); u grows to the viewer's right seen from inside
            float azimuth = (float(s % around) / float(around) - 0.5f) * 2 * kPi;
            m->vertices.push_back(
                {radius * c * std::sin(azimuth), radius * height, radius * c * std::cos(azimuth)});
            m->uv.push_back({inward ? u : 1 - u, v});
        }
    }
    uint32_t row = uint32_t(around + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < around; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            if (inward)
                m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
            else
                m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
        }
    m->m_convexAt = m->m_version; // its faces are those of the convex hull of its vertices
    // a negative radius turns the faces outward again: culled from inside, it covers nothing
    if (inward && radius > 0) {
        m->m_enclosesAt = m->m_sphereAt = m->m_version;
        m->m_radius = radius;
    }
    return m;
}

} // namespace engine

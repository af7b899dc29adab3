/*
 * Casts a ray against mesh colliders triangle by triangle and keeps the closest hit. Raycast
 * brings the vertices of each eligible mesh into world space, passes the triangles to HitTriangle
 * and lowers its distance limit with each accepted hit, so the result ends up describing the
 * nearest one. When nothing is met, hit stays as the caller left it.
 */
#include "engine/media/Physics.h"

#include "engine/core/SceneObject.h"
#include "engine/media/MeshCollider.h"

#include <cmath>

namespace engine {

namespace {
// Moller-Trumbore; t along the ray and the barycentric weights of b and c.
bool HitTriangle(const Ray& ray, Vec3 a, Vec3 b, Vec3 c, float& t, float& u, float& v) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = Vec3::Cross(ray.direction, e2);
    float det = Vec3::Dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area, and dividing by it would give useless weights.
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    Vec3 s = ray.origin - a;
    u = Vec3::Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return false;
    Vec3 q = Vec3::Cross(s, e1);
    v = Vec3::Dot(ray.direction, q) * inv;
    if (v < 0 || u + v > 1)
        return false;
    t = Vec3::Dot(e2, q) * inv;
    return t >= 0;
}
} // namespace

bool Physics::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance, int layerMask) {
    // With a unit direction and world-space vertices, t is a world distance that compares directly
    // with maxDistance, even for scaled objects.
    Ray r{ray.origin, ray.direction.Normalized()};
    if (r.direction == Vec3{})
        return false;
    bool any = false;
    float best = maxDistance;
    for (auto* collider : SceneObject::FindObjectsOfType<MeshCollider>()) {
        SceneObject* o = collider->sceneObject();
        const Mesh* mesh = collider->mesh();
        if (!collider->isActiveAndEnabled() || !mesh || !((layerMask >> o->layer()) & 1))
            continue;
        auto& tf = o->transform();
        std::vector<Vec3> world(mesh->vertices.size());
        for (size_t i = 0; i < world.size(); ++i)
            world[i] = tf.TransformPoint(mesh->vertices[i]);
        for (size_t k = 0; k + 2 < mesh->indices.size(); k += 3) {
            uint32_t ia = mesh->indices[k], ib = mesh->indices[k + 1], ic = mesh->indices[k + 2];
            // An index past the vertex list drops only its own triangle.
            if (ia >= world.size() || ib >= world.size() || ic >= world.size())
                continue;
            float t, u, v;
            if (!HitTriangle(r, world[ia], world[ib], world[ic], t, u, v) || t > best)
                continue;
            best = t;
            any = true;
            hit.object = o;
            hit.distance = t;
            hit.point = r.GetPoint(t);
            if (mesh->uv.size() == mesh->vertices.size())
                hit.textureCoord = mesh->uv[ia] * (1 - u - v) + mesh->uv[ib] * u + mesh->uv[ic] * v;
            else
                hit.textureCoord = {};
        }
    }
    return any;
}

} // namespace engine

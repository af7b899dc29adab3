// Ray tests against the colliders of the loaded scenes: the nearest triangle a ray meets, with the
// point, the distance and the texture coordinate there.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <limits>

namespace engine {

class SceneObject;
class MeshCollider;

struct PhysicsHit {
    Ref<SceneObject> object;
    Vec3 point;
    float distance{0};
    // Interpolated from the mesh's UVs at the hit.
    Vec2 textureCoord;
};

class Physics final {
public:
    // Layer 2 ignores rays, as usual.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // Both faces of a triangle count; objects that are inactive or scaled flat are missed.
    static bool Raycast(const Ray& ray, PhysicsHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
};

} // namespace engine

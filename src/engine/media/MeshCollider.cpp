/*
 * The ray mesh is looked up on each call, so replacing either mesh takes effect at once.
 */
#include "engine/media/MeshCollider.h"

#include "engine/media/MeshDisplay.h"

namespace engine {

ENGINE_COMPONENT(MeshCollider)

const Mesh* MeshCollider::mesh() const {
    if (sharedMesh)
        return sharedMesh.get();
    auto* display = GetComponent<MeshDisplay>();
    return display ? display->mesh.get() : nullptr;
}

} // namespace engine

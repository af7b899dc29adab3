// Makes an object's triangles hit by rays (Physics::Raycast): the mesh of its own, or else the one its
// mesh display draws, so a pointer ray finds the textured surface it points at.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/media/Mesh.h"

#include <memory>

namespace engine {

class MeshCollider final : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    // The mesh rays are tested against; null when there is none.
    const Mesh* mesh() const;

    static void Describe(TypeBuilder<MeshCollider>&) {}
};

} // namespace engine

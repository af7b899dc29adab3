/*
 * Builds the mesh for a chosen shape from the size fields as they stand at that moment; later
 * changes to them need another SetShape.
 */
#include "engine/media/MeshDisplay.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(MeshDisplay)

void MeshDisplay::SetShape(MeshShape shape) {
    m_shape = shape;
    switch (shape) {
    case MeshShape::Quad:
        mesh = Mesh::Quad(width, height);
        break;
    case MeshShape::Sphere:
        mesh = Mesh::Sphere(radius, std::clamp(segments, 4, 512), inward);
        break;
    case MeshShape::None:
        mesh.reset();
        break;
    }
}

void MeshDisplay::Awake() {
    // A mesh assigned beforehand is kept.
    if (!mesh && m_shape != MeshShape::None)
        SetShape(m_shape);
}

} // namespace engine

// Vertex arrays: one streamed buffer for what is rebuilt every frame (UI, immediate draws, blits) and
// one buffer per mesh, uploaded again when the mesh's version moves. Renderer-internal.
#pragma once

#include "engine/media/Mesh.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {

struct GpuVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

// Attribute 0 position, 1 UV, 2 colour (normalised bytes).
class VertexArray final {
public:
    VertexArray();
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    void Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices, bool stream);
    void Bind() const { glBindVertexArray(m_vao); }
    size_t indexCount() const { return m_indexCount; }

private:
    GLuint m_vao{0}, m_vbo{0}, m_ibo{0};
    size_t m_vboBytes{0}, m_iboBytes{0}, m_indexCount{0};
};

class MeshCache final {
public:
    // Bound and ready to draw; null for an empty mesh.
    const VertexArray* Bind(const std::shared_ptr<Mesh>& mesh);
    void EndFrame();

private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        std::unique_ptr<VertexArray> array;
        uint64_t version{0};
    };
    std::map<const Mesh*, Entry> m_entries;
    std::vector<GpuVertex> m_scratch;
};

} // namespace engine

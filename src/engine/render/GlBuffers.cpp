/*
 * Moves vertices and triangle indices into GL buffers and leaves the vertex array bound for the
 * draw that follows. A VertexArray fixes its attribute layout once at construction, and Upload
 * then replaces the contents. MeshCache keeps one per mesh, refills it when the mesh's version
 * differs from the one uploaded, and drops it in EndFrame once the mesh itself is gone.
 * Construction, upload and destruction call GL, so they need the context current.
 */
#include "engine/render/GlBuffers.h"

#include <cstddef>

namespace engine {

VertexArray::VertexArray() {
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array stores the index buffer binding but not the GL_ARRAY_BUFFER one: Upload
    // therefore binds m_vbo again and gets m_ibo back with the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    auto stride = GLsizei(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    glBindVertexArray(0);
}

VertexArray::~VertexArray() {
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteVertexArrays(1, &m_vao);
}

void VertexArray::Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices,
                         bool stream) {
    glBindVertexArray(m_vao);
    GLenum usage = stream ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    size_t vb = vertices.size() * sizeof(GpuVertex), ib = indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // grow only; a smaller upload reuses the storage
    if (vb > m_vboBytes || !stream) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vb), vertices.data(), usage);
        m_vboBytes = vb;
    } else if (vb > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), vertices.data());
    }
    if (ib > m_iboBytes || !stream) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ib), indices.data(), usage);
        m_iboBytes = ib;
    } else if (ib > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), indices.data());
    }
    // Draws must go by this count: after a smaller streamed upload the old indices still lie
    // behind the new ones.
    m_indexCount = indices.size();
}

const VertexArray* MeshCache::Bind(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty())
        return nullptr;
    auto& e = m_entries[mesh.get()];
    // The key is a bare address, which a new mesh can get after an old one is freed; comparing the
    // owner keeps it from drawing its predecessor's buffers.
    if (e.owner.lock() != mesh) {
        e = Entry{};
        e.owner = mesh;
    }
    if (!e.array || e.version != mesh->version()) {
        if (!e.array)
            e.array = std::make_unique<VertexArray>();
        m_scratch.resize(mesh->vertices.size());
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            Vec3 p = mesh->vertices[i];
            Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
            m_scratch[i] = {p.x, p.y, p.z, uv.x, uv.y, 255, 255, 255, 255};
        }
        // indices past the vertices would read outside the buffer
        std::vector<uint32_t> indices;
        indices.reserve(mesh->indices.size());
        // Whole triangles only: 7 indices give two and the last is ignored. One index out of range
        // drops its triangle, so the rest keep their grouping.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            if (a < m_scratch.size() && b < m_scratch.size() && c < m_scratch.size())
                indices.insert(indices.end(), {a, b, c});
        }
        e.array->Upload(m_scratch, indices, false);
        e.version = mesh->version();
    }
    e.array->Bind();
    return e.array.get();
}

void MeshCache::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.owner.expired() ? m_entries.erase(it) : std::next(it);
}

} // namespace engine

// Draws a mesh with a material in 3D for every camera whose culling mask holds the object's layer:
// the video sphere and flat screen, sky meshes, any textured quad in the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"

#include <memory>
#include <string>

namespace engine {

enum class MeshShape { None, Quad, Sphere };

class MeshDisplay : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material{Material::Make()};
    bool doubleSided{false};

    // Builds `mesh` from a shape (what templates set: "shape", "width", "height", "radius",
    // "segments", "inward").
    void SetShape(MeshShape shape);
    MeshShape shape() const { return m_shape; }
    float width{1};
    float height{1};
    float radius{1};
    int segments{64};
    bool inward{true};

    void Awake() override;

    template <typename B> static void Describe(B& b) {
        b.Field("width", &MeshDisplay::width);
        b.Field("height", &MeshDisplay::height);
        b.Field("radius", &MeshDisplay::radius);
        b.Field("segments", &MeshDisplay::segments);
        b.Field("inward", &MeshDisplay::inward);
        b.Field("doubleSided", &MeshDisplay::doubleSided);
        b.Custom("shape", [](MeshDisplay& d, const nlohmann::json& j, FieldContext&) -> std::string {
            if (!j.is_string())
                return "expected \"quad\", \"sphere\" or \"none\"";
            auto s = j.get<std::string>();
            if (s == "quad")
                d.m_shape = MeshShape::Quad;
            else if (s == "sphere")
                d.m_shape = MeshShape::Sphere;
            else if (s == "none")
                d.m_shape = MeshShape::None;
            else
                return "unknown shape \"" + s + "\"";
            return {};
        });
        b.Custom("color", [](MeshDisplay& d, const nlohmann::json& j, FieldContext&) {
            return ReadColor(d.material->color, j);
        });
    }

private:
    MeshShape m_shape{MeshShape::None};
};

} // namespace engine

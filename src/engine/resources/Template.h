// An object tree read from JSON and checked once: the form of templates and of scene files.
// A node is {"name", "active", "tag", "layer", "position", "rotation" (Euler degrees), "scale",
// "components": [{"type": "Image", "enabled": true, <field>: <value>...}], "children": [...]};
// a field naming another node of the tree holds {"ref": "Child/Grandchild"}.
// Every build makes a fresh detached tree with all fields set, so attaching it runs Awake with
// the template's values already in place.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;

class Template final {
public:
    // A template is one node; a scene file is a list of root nodes whose references start with a
    // root's name. Null with the reason in *error when the JSON is not a buildable tree.
    static std::shared_ptr<const Template> FromJson(const nlohmann::json& json, std::string* error);
    static std::shared_ptr<const Template> FromSceneJson(const nlohmann::json& json, std::string* error);
    // Whether a JSON document has the shape of a template (a node with components or children).
    static bool LooksLikeTemplate(const nlohmann::json& json);

    // The name of the (first) root node.
    const std::string& name() const;
    size_t nodeCount() const { return m_nodes.size(); }
    size_t rootCount() const { return m_roots.size(); }

    // Fresh detached trees, one per root; empty with the reason in *error when a field cannot be set.
    std::vector<std::unique_ptr<SceneObject>> Build(std::string* error) const;

private:
    struct FieldEntry {
        std::string name;
        const FieldSetter* setter { nullptr };
        nlohmann::json value;
        // The value converted when the template was read; empty when it is read at every build.
        PreparedField prepared;
    };
    struct ComponentEntry {
        const ComponentType* type { nullptr };
        bool enabled { true };
        std::vector<FieldEntry> fields;
    };
    struct Node {
        std::string name;
        std::string path;
        std::string tag { "Untagged" };
        int layer { 0 };
        bool active { true };
        int parent { -1 };
        bool placed { false };
        Vec3 position {};
        Quat rotation {};
        Vec3 scale { 1, 1, 1 };
        std::vector<ComponentEntry> components;
        size_t firstComponent { 0 }; // where this node's components start among all of the template's
    };
    class Context;

    bool ParseNode(const nlohmann::json& j, int parent, const std::string& path, std::string* error);
    bool Check(std::string* error) const;

    bool m_scene { false };
    std::vector<Node> m_nodes; // depth first, parents before children
    size_t m_componentCount { 0 };
    std::vector<int> m_roots;
    // Reference paths ("" is the root of a template; a scene's paths start with a root's name).
    std::unordered_map<std::string, int> m_paths;
};

} // namespace engine

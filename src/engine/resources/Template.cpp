/*
 * Parses JSON into a flat list of nodes and turns that list into trees of scene objects. Parsing
 * checks keys, component types and field names, and records each node under its path; a trial
 * build then checks what needs real components, namely field values and references to other nodes.
 * Later builds read the same list without changing it, so one parsed template can be built many
 * times. Failures travel as text through the error pointer, which has to be non-null throughout.
 */
#include "engine/resources/Template.h"

#include "engine/core/SceneObject.h"
#include "engine/resources/JsonText.h"

namespace engine {

namespace {

// "a//b/" and "a/b" name the same node, as they do for Transform::Find.
std::string NormalisePath(const std::string& path) {
    std::string out;
    size_t at = 0;
    // The loop also runs with at equal to the size, where the last piece is empty. For "a//b/" the
    // pieces are "a", "", "b" and "", and the empty ones are dropped, which leaves "a/b".
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at) {
            if (!out.empty())
                out += '/';
            out.append(path, at, slash - at);
        }
        at = slash + 1;
    }
    return out;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Deeper trees than any screen needs are taken for broken (or hostile) files.
constexpr int kMaxDepth = 64;

} // namespace

// Answers path lookups for the fields of one build, by turning a path into a node index and the
// index into that build's object. It keeps references to the template and the object list, so both
// must outlive it.
class Template::Context final : public FieldContext {
public:
    Context(const Template& t, const std::vector<SceneObject*>& objects) : m_template(t), m_objects(objects) {}
    SceneObject* ResolveNode(const std::string& path) override {
        auto& paths = m_template.m_paths;
        // Paths are stored as the names were written, so the exact text is tried first; a name
        // that itself holds "//" would be missed after normalising. The second lookup serves
        // spellings such as "a//b/", and an unknown path gives null.
        auto it = paths.find(path);
        if (it == paths.end())
            it = paths.find(NormalisePath(path));
        return it == paths.end() ? nullptr : m_objects[static_cast<size_t>(it->second)];
    }

private:
    const Template& m_template;
    const std::vector<SceneObject*>& m_objects;
};

// This is a looser test than parsing: a node with just a name is refused here although FromJson
// accepts it.
bool Template::LooksLikeTemplate(const nlohmann::json& json) {
    return json.is_object() && (json.contains("components") || json.contains("children"));
}

std::shared_ptr<const Template> Template::FromJson(const nlohmann::json& json, std::string* error) {
    auto t = std::shared_ptr<Template>(new Template());
    if (!json.is_object()) {
        *error = "expected an object node at the top";
        return nullptr;
    }
    // Parent -1 marks a root, and the empty path makes the root reachable as "". Check runs after
    // a complete parse, because Build relies on finished indices and component counts.
    if (!t->ParseNode(json, -1, "", error) || !t->Check(error))
        return nullptr;
    return t;
}

std::shared_ptr<const Template> Template::FromSceneJson(const nlohmann::json& json, std::string* error) {
    auto t = std::shared_ptr<Template>(new Template());
    // Set before parsing, since it changes how ParseNode words its errors and lets Check accept a
    // list without nodes.
    t->m_scene = true;
    if (!json.is_array()) {
        *error = "expected a list of root nodes";
        return nullptr;
    }
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& root = json[i];
        // The name is checked here as well as in ParseNode because it is read below to form the
        // root's path.
        if (!root.is_object() || !root.contains("name") || !root["name"].is_string()) {
            *error = "root " + std::to_string(i) + ": expected a node with a name";
            return nullptr;
        }
        if (!t->ParseNode(root, -1, root["name"].get<std::string>(), error))
            return nullptr;
    }
    if (!t->Check(error))
        return nullptr;
    return t;
}

const std::string& Template::name() const {
    // A scene may have no nodes, and a returned reference needs something that outlives the call.
    static const std::string none;
    return m_nodes.empty() ? none : m_nodes.front().name;
}

// Reads one node, appends it to m_nodes and then recurses into its children, which gives the
// parents-first order that Build depends on. A failure leaves the nodes read so far in place, so
// the caller has to drop the whole template.
bool Template::ParseNode(const nlohmann::json& j, int parent, const std::string& path, std::string* error) {
    Node node;
    node.parent = parent;
    node.path = path;
    std::string where = parent < 0 && !m_scene ? "the root node" : "node " + Quoted(path);
    if (!j.contains("name") || !j["name"].is_string()) {
        *error = where + ": expected a \"name\" text";
        return false;
    }
    node.name = j["name"].get<std::string>();
    // Both lists are remembered and handled after the loop: children need this node's index, which
    // exists once the node has been stored, whatever order the keys come in.
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        std::string err;
        if (key == "name") {
            continue;
        } else if (key == "active") {
            if (!v.is_boolean())
                err = "expected true or false";
            else
                node.active = v.get<bool>();
        } else if (key == "tag") {
            if (!v.is_string())
                err = "expected a text";
            else
                node.tag = v.get<std::string>();
        } else if (key == "layer") {
            if (!v.is_number_integer())
                err = "expected a whole number";
            else
                node.layer = v.get<int>();
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vec3 value = key == "scale" ? Vec3::One() : Vec3::Zero();
            err = ReadVec3(value, v);
            // One of the three keys is enough for Build to write all three, the absent ones with
            // their defaults.
            node.placed = true;
            if (key == "position")
                node.position = value;
            else if (key == "rotation")
                node.rotation = Quat::Euler(value);
            else
                node.scale = value;
        } else if (key == "components") {
            if (!v.is_array())
                err = "expected a list";
            components = &v;
        } else if (key == "children") {
            if (!v.is_array())
                err = "expected a list";
            children = &v;
        } else {
            // A misspelt key fails the load instead of being ignored.
            err = "unknown key";
        }
        if (!err.empty()) {
            *error = where + ": " + Quoted(key) + ": " + err;
            return false;
        }
    }

    if (components) {
        for (const auto& c : *components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                *error = where + ": a component without a \"type\" text";
                return false;
            }
            ComponentEntry entry;
            std::string typeName = c["type"].get<std::string>();
            // The type, and the setter found below, are kept as plain pointers, so the registry's
            // entries must stay in place as long as the template is used.
            entry.type = ComponentRegistry::Find(typeName);
            if (!entry.type) {
                *error = where + ": unknown component type " + Quoted(typeName);
                return false;
            }
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type")
                    continue;
                if (it.key() == "enabled") {
                    if (!it.value().is_boolean()) {
                        *error = where + ": " + typeName + ".enabled: expected true or false";
                        return false;
                    }
                    entry.enabled = it.value().get<bool>();
                    continue;
                }
                const FieldSetter* setter = entry.type->FindField(it.key());
                if (!setter) {
                    *error = where + ": " + typeName + " has no field " + Quoted(it.key());
                    return false;
                }
                // the value is copied here and at every build, both recursing once per level
                if (JsonNestsTooDeep(it.value())) {
                    *error = where + ": " + typeName + "." + it.key() + ": nested deeper than " +
                             std::to_string(kMaxJsonDepth) + " levels";
                    return false;
                }
                FieldEntry field { it.key(), setter, it.value(), {} };
                // A preparer converts the value once, at load time, and its error rejects the
                // template straight away. Fields without one keep an empty prepared and go through
                // the setter at every build.
                if (const FieldPreparer* prepare = entry.type->FindPreparer(it.key())) {
                    if (auto err = (*prepare)(it.value(), field.prepared); !err.empty()) {
                        *error = where + ": " + typeName + "." + it.key() + ": " + err;
                        return false;
                    }
                }
                entry.fields.push_back(std::move(field));
            }
            node.components.push_back(std::move(entry));
        }
    }

    // Components of all nodes share one numbering. If the first node has 2 and the second 3, the
    // second starts at 2, its component k = 1 has slot 3, and the count becomes 5.
    node.firstComponent = m_componentCount;
    m_componentCount += node.components.size();
    int index = static_cast<int>(m_nodes.size());
    if (parent < 0)
        m_roots.push_back(index);
    // the first of several same-named siblings is the one a path finds
    m_paths.emplace(path, index);
    m_nodes.push_back(std::move(node));

    // From here on the node is reached through its index, since parsing children grows m_nodes and
    // may move its elements.
    if (children) {
        for (const auto& child : *children) {
            if (!child.is_object() || !child.contains("name") || !child["name"].is_string()) {
                *error = where + ": a child without a \"name\" text";
                return false;
            }
            std::string name = child["name"].get<std::string>();
            // Counts the child's own level plus one for each ancestor: a root's child is at 2,
            // level 64 passes and level 65 is refused. This also bounds the recursion below.
            int depth = 1;
            for (int p = index; p >= 0; p = m_nodes[static_cast<size_t>(p)].parent)
                ++depth;
            if (depth > kMaxDepth) {
                *error = where + ": nodes nested more than " + std::to_string(kMaxDepth) + " deep";
                return false;
            }
            // Under a template's root "Panel" stays "Panel", and its child "Icon" becomes
            // "Panel/Icon"; in a scene both would follow the root's name.
            if (!ParseNode(child, index, path.empty() ? name : path + "/" + name, error))
                return false;
        }
    }
    return true;
}

// References and field values are checked by building the tree once; it is never attached, so no
// component sees any lifecycle call.
bool Template::Check(std::string* error) const {
    if (m_nodes.empty() && !m_scene) {
        *error = "no nodes";
        return false;
    }
    // The built tree is dropped at once. The error text decides the outcome, because an empty
    // scene also returns no roots without having failed.
    Build(error);
    return error->empty();
}

// Works in two passes: first every object and component is made, then the fields are set. A field
// may therefore refer to a node that comes later in the list.
std::vector<std::unique_ptr<SceneObject>> Template::Build(std::string* error) const {
    error->clear();
    std::vector<std::unique_ptr<SceneObject>> roots;
    // Plain pointers indexed by node; ownership lies with the roots and the trees below them.
    std::vector<SceneObject*> objects(m_nodes.size(), nullptr);
    std::vector<Component*> components(m_componentCount, nullptr);
    roots.reserve(m_roots.size());

    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& n = m_nodes[i];
        auto object = SceneObject::CreateDetached(n.name);
        SceneObject* raw = object.get();
        raw->SetTag(n.tag);
        raw->SetLayer(n.layer);
        if (!n.active)
            raw->SetActive(false);
        if (n.placed) {
            raw->transform().SetLocalPosition(n.position);
            raw->transform().SetLocalRotation(n.rotation);
            raw->transform().SetLocalScale(n.scale);
        }
        for (size_t k = 0; k < n.components.size(); ++k) {
            const ComponentEntry& c = n.components[k];
            Component* made = c.type->AddTo(*raw);
            if (!c.enabled)
                made->SetEnabled(false);
            // The same slot number is used by the second pass to find this component again.
            components[n.firstComponent + k] = made;
        }
        // Recorded before the object is moved away. As parents come before children, the parent's
        // entry is already filled when a child is attached.
        objects[i] = raw;
        if (n.parent >= 0)
            SceneObject::Attach(std::move(object), objects[static_cast<size_t>(n.parent)]);
        else
            roots.push_back(std::move(object));
    }

    Context ctx(*this, objects);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& n = m_nodes[i];
        for (size_t k = 0; k < n.components.size(); ++k) {
            const ComponentEntry& c = n.components[k];
            for (const auto& f : c.fields) {
                std::string err;
                Component& target = *components[n.firstComponent + k];
                // Setters may throw, as the JSON library does on a value of the wrong type; the
                // exception becomes an ordinary error that names the node and field.
                try {
                    err = f.prepared ? f.prepared(target, ctx) : (*f.setter)(target, f.value, ctx);
                } catch (const std::exception& e) {
                    err = std::string("could not be set: ") + e.what();
                }
                if (!err.empty()) {
                    std::string where = n.parent < 0 && !m_scene ? "the root node" : "node " + Quoted(n.path);
                    *error = where + ": " + c.type->name() + "." + f.name + ": " + err;
                    // The first failure ends the build, and the unfinished trees are destroyed
                    // with roots.
                    return {};
                }
            }
        }
    }
    return roots;
}

} // namespace engine

/*
 * Keeps the table of registered component types and finds their fields, preparers and message
 * handlers by name. Registration enters through Add, which fills two maps; a lookup by C++ type
 * goes through the second map to a name, then to the entry in the first. The Read functions turn
 * JSON into vectors, rectangles, colours and node references, and report failure as text, with an
 * empty string for success.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
struct Registry {
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, ComponentType, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};
Registry& R() {
    // Created on first use, because ENGINE_COMPONENT registers from static initialisers in many
    // source files, whose relative order is not fixed.
    static Registry r;
    return r;
}

// Fills out from a list of minimum to n numbers, or from an object whose members are named in
// keys. Members an object omits keep what the caller put in out. An error can leave out half
// written, so callers pass a local array and assign their value only on success.
std::string ReadFloats(float* out, size_t n, const char* const* keys, const nlohmann::json& j, size_t minimum) {
    if (j.is_array()) {
        if (j.size() < minimum || j.size() > n)
            return "expected a list of " + std::to_string(minimum) + " to " + std::to_string(n) + " numbers";
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                return "expected numbers";
            out[i] = j[i].get<float>();
        }
        return {};
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t k = 0;
            while (k < n && it.key() != keys[k])
                ++k;
            if (k == n)
                return "unknown member \"" + it.key() + "\"";
            if (!it->is_number())
                return "expected numbers";
            out[k] = it->get<float>();
        }
        return {};
    }
    return "expected a list of numbers";
}
} // namespace

const FieldSetter* ComponentType::FindField(std::string_view field) const {
    for (auto& [name, setter] : m_fields)
        if (name == field)
            return &setter;
    return nullptr;
}

const FieldPreparer* ComponentType::FindPreparer(std::string_view field) const {
    // The two vectors run in parallel, so the field's index also finds its preparer; an empty one
    // is reported as null.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].first == field)
            return m_preparers[i] ? &m_preparers[i] : nullptr;
    return nullptr;
}

const MessageHandler* ComponentType::FindMessage(std::string_view method) const {
    auto it = m_messages.find(method);
    return it == m_messages.end() ? nullptr : &it->second;
}

bool ComponentRegistry::Add(const std::type_info& type, ComponentType info) {
    auto& r = R();
    std::string name = info.m_name;
    // Checked before either map changes, so the first registration of a name stays whole and the
    // second is dropped.
    if (r.byName.count(name)) {
        std::fprintf(stderr, "engine: component type \"%s\" registered twice\n", name.c_str());
        return false;
    }
    r.names[type] = name;
    r.byName.emplace(name, std::move(info));
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& r = R();
    auto it = r.byName.find(name);
    // Map nodes do not move, so the returned pointer stays valid as more types are added.
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    auto& r = R();
    auto it = r.names.find(type);
    return it == r.names.end() ? nullptr : Find(it->second);
}

const FieldSetter* ComponentRegistry::FindField(const Component& c, std::string_view field) {
    auto* t = Find(typeid(c));
    return t ? t->FindField(field) : nullptr;
}

const MessageHandler* ComponentRegistry::FindMessage(const Component& c, std::string_view method) {
    auto* t = Find(typeid(c));
    return t ? t->FindMessage(method) : nullptr;
}

std::string ReadVec2(Vec2& v, const nlohmann::json& j) {
    static const char* keys[] = { "x", "y" };
    float f[2] = { v.x, v.y };
    auto err = ReadFloats(f, 2, keys, j, 2);
    if (err.empty())
        v = { f[0], f[1] };
    return err;
}

std::string ReadVec3(Vec3& v, const nlohmann::json& j) {
    static const char* keys[] = { "x", "y", "z" };
    float f[3] = { v.x, v.y, v.z };
    // A list of two clears z, while an object without z keeps it: from z = 5, [1, 2] gives (1, 2,
    // 0) and {"x": 1} leaves z at 5.
    if (j.is_array() && j.size() == 2)
        f[2] = 0;
    auto err = ReadFloats(f, 3, keys, j, 2);
    if (err.empty())
        v = { f[0], f[1], f[2] };
    return err;
}

std::string ReadRect(Rect& v, const nlohmann::json& j) {
    static const char* keys[] = { "x", "y", "width", "height" };
    float f[4] = { v.x, v.y, v.width, v.height };
    auto err = ReadFloats(f, 4, keys, j, 4);
    if (err.empty())
        v = { f[0], f[1], f[2], f[3] };
    return err;
}

std::string ReadColor(Color& v, const nlohmann::json& j) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#')
            s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8)
            return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        // Alpha starts at 255 so that six digits give an opaque colour: "#FF8000" becomes 255,
        // 128, 0, 255, or about 1, 0.5, 0, 1.
        unsigned parts[4] = { 0, 0, 0, 255 };
        for (size_t i = 0; i < s.size() / 2; ++i) {
            char buf[3] = { s[2 * i], s[2 * i + 1], 0 };
            char* end = nullptr;
            parts[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
            // Parsing must consume both characters, so a pair such as "0G" is an error.
            if (end != buf + 2)
                return "expected hexadecimal digits in a colour";
        }
        v = { parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f };
        return {};
    }
    static const char* keys[] = { "r", "g", "b", "a" };
    // Alpha starts at 1, so a list of three numbers is opaque whatever the old colour was.
    float f[4] = { v.r, v.g, v.b, 1 };
    auto err = ReadFloats(f, 4, keys, j, 3);
    if (err.empty())
        v = { f[0], f[1], f[2], f[3] };
    return err;
}

std::string ReadNodePath(std::optional<std::string>& path, const nlohmann::json& j) {
    if (j.is_null()) {
        path.reset();
        return {};
    }
    // find is called only on an object; other kinds take end() and fail the test below.
    auto ref = j.is_object() ? j.find("ref") : j.end();
    if (ref == j.end() || !ref->is_string())
        return "expected a reference {\"ref\": \"path\"}";
    path = ref->get<std::string>();
    return {};
}

std::string ReadNodeRef(SceneObject*& out, const nlohmann::json& j, FieldContext& ctx) {
    std::optional<std::string> path;
    if (auto err = ReadNodePath(path, j); !err.empty())
        return err;
    // A null reference is valid and gives a null node; a path that resolves to nothing is an
    // error.
    out = path ? ctx.ResolveNode(*path) : nullptr;
    if (path && !out)
        return "reference to a missing node \"" + *path + "\"";
    return {};
}

} // namespace engine

// Component types by name: how templates create them, which fields a template may set, and which
// methods a message can reach. Each component registers once with ENGINE_COMPONENT(Type).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// What a field setter may ask of the template being built.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // A node of the template by its path from the template's root ("" is the root itself).
    virtual SceneObject* ResolveNode(const std::string& path) = 0;
};

// Sets one field from its JSON value; returns an error text, empty on success.
using FieldSetter = std::function<std::string(Component&, const nlohmann::json&, FieldContext&)>;
// A field value converted from JSON once, when a template is read; applying it sets the field of one
// component, so building a tree copies values instead of reading JSON again.
using PreparedField = std::function<std::string(Component&, FieldContext&)>;
// Converts a value ahead of any build into `out`; leaves `out` empty when the value can only be read at
// build time. Returns an error text, empty on success.
using FieldPreparer = std::function<std::string(const nlohmann::json&, PreparedField& out)>;
using MessageHandler = std::function<void(Component&, const std::string&)>;

// While a tree is copied: the copy of each object and component of the original tree, so that a
// reference into the tree points into the copy and one to anything else stays as it was.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    virtual Object* CopyOf(const Object* original) const = 0;
};
// Copies one declared field from a component to its copy.
using FieldCopier = std::function<void(const Component& from, Component& to, const CopyMap&)>;

class ComponentType final {
public:
    const std::string& name() const { return m_name; }
    Component* AddTo(SceneObject& object) const { return m_add(object); }
    const FieldSetter* FindField(std::string_view field) const;
    // Null for a field whose values are always read at build time.
    const FieldPreparer* FindPreparer(std::string_view field) const;
    const MessageHandler* FindMessage(std::string_view method) const;
    const std::vector<std::pair<std::string, FieldSetter>>& fields() const { return m_fields; }
    // What a copy of a live component takes over: its declared fields (properties with a getter).
    const std::vector<FieldCopier>& copiers() const { return m_copiers; }

private:
    template <typename T> friend class TypeBuilder;
    friend class ComponentRegistry;
    std::string m_name;
    std::function<Component*(SceneObject&)> m_add;
    std::vector<std::pair<std::string, FieldSetter>> m_fields;
    std::vector<FieldCopier> m_copiers;
    std::vector<FieldPreparer> m_preparers; // one per field, in the same order; empty: none
    std::map<std::string, MessageHandler, std::less<>> m_messages;
};

// How a value of type V is read from JSON; specialised for every kind of field templates use. kPlain marks
// the kinds whose reading needs neither the tree nor the field's current value (when not written as an
// object), so templates convert them once; FromNode marks references to a node of the tree.
template <typename V, typename = void> struct FieldValue;

std::string ReadVec2(Vec2& v, const nlohmann::json& j);
std::string ReadVec3(Vec3& v, const nlohmann::json& j);
std::string ReadColor(Color& v, const nlohmann::json& j);
std::string ReadRect(Rect& v, const nlohmann::json& j);
std::string ReadNodeRef(SceneObject*& out, const nlohmann::json& j, FieldContext& ctx);
// The path of a node reference ({"ref": "a/b"}); none for null.
std::string ReadNodePath(std::optional<std::string>& path, const nlohmann::json& j);

template <> struct FieldValue<bool> {
    static constexpr bool kPlain = true;
    static std::string Read(bool& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_boolean())
            return "expected true or false";
        v = j.get<bool>();
        return {};
    }
};
template <typename V> struct FieldValue<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr bool kPlain = true;
    static std::string Read(V& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_number())
            return "expected a number";
        if constexpr (std::is_integral_v<V>) {
            if (!j.is_number_integer() && !j.is_number_unsigned())
                return "expected a whole number";
        }
        v = j.get<V>();
        return {};
    }
};
template <typename V> struct FieldValue<V, std::enable_if_t<std::is_enum_v<V>>> {
    static constexpr bool kPlain = true;
    static std::string Read(V& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_number_integer())
            return "expected a whole number";
        v = static_cast<V>(j.get<std::underlying_type_t<V>>());
        return {};
    }
};
template <> struct FieldValue<std::string> {
    static constexpr bool kPlain = true;
    static std::string Read(std::string& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_string())
            return "expected a text";
        v = j.get<std::string>();
        return {};
    }
};
template <> struct FieldValue<Vec2> {
    static constexpr bool kPlain = true;
    static std::string Read(Vec2& v, const nlohmann::json& j, FieldContext&) { return ReadVec2(v, j); }
};
template <> struct FieldValue<Vec3> {
    static constexpr bool kPlain = true;
    static std::string Read(Vec3& v, const nlohmann::json& j, FieldContext&) { return ReadVec3(v, j); }
};
template <> struct FieldValue<Color> {
    static constexpr bool kPlain = true;
    static std::string Read(Color& v, const nlohmann::json& j, FieldContext&) { return ReadColor(v, j); }
};
template <> struct FieldValue<Rect> {
    static constexpr bool kPlain = true;
    static std::string Read(Rect& v, const nlohmann::json& j, FieldContext&) { return ReadRect(v, j); }
};
template <> struct FieldValue<Quat> {
    static constexpr bool kPlain = true;
    static std::string Read(Quat& v, const nlohmann::json& j, FieldContext&) {
        Vec3 e;
        if (auto err = ReadVec3(e, j); !err.empty())
            return err;
        v = Quat::Euler(e);
        return {};
    }
};
template <> struct FieldValue<Ref<SceneObject>> {
    static std::string Read(Ref<SceneObject>& v, const nlohmann::json& j, FieldContext& ctx) {
        SceneObject* o = nullptr;
        if (auto err = ReadNodeRef(o, j, ctx); !err.empty())
            return err;
        return FromNode(v, o);
    }
    static std::string FromNode(Ref<SceneObject>& v, SceneObject* o) {
        v = o;
        return {};
    }
};
template <typename C> struct FieldValue<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string Read(Ref<C>& v, const nlohmann::json& j, FieldContext& ctx) {
        SceneObject* o = nullptr;
        if (auto err = ReadNodeRef(o, j, ctx); !err.empty())
            return err;
        return FromNode(v, o);
    }
    static std::string FromNode(Ref<C>& v, SceneObject* o) {
        if (!o) {
            v = nullptr;
            return {};
        }
        C* c = o->GetComponent<C>();
        if (!c)
            return "node \"" + o->Path() + "\" has no component of the referenced type";
        v = c;
        return {};
    }
};
template <typename V>
concept PlainFieldValue = requires {
    requires FieldValue<V>::kPlain;
};
template <typename V>
concept NodeFieldValue = requires(V& v, SceneObject* o) {
    FieldValue<V>::FromNode(v, o);
};

template <typename V> struct FieldValue<std::vector<V>> {
    // Every item starts from a fresh value, so a list never depends on what the field held.
    static constexpr bool kPlain = PlainFieldValue<V>;
    static std::string Read(std::vector<V>& v, const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_array())
            return "expected a list";
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (auto err = FieldValue<V>::Read(out[i], j[i], ctx); !err.empty())
                return "item " + std::to_string(i) + ": " + err;
        v = std::move(out);
        return {};
    }
};

// How a field value is carried over to a copy: references into the copied tree follow the copy.
template <typename V> struct FieldCopy {
    static V Copy(const V& v, const CopyMap&) { return v; }
};
template <typename T> struct FieldCopy<Ref<T>> {
    static Ref<T> Copy(const Ref<T>& r, const CopyMap& map) {
        T* target = r.get();
        if (!target)
            return nullptr;
        if (Object* copy = map.CopyOf(static_cast<const Object*>(target)))
            return dynamic_cast<T*>(copy);
        return r;
    }
};
template <typename V> struct FieldCopy<std::vector<V>> {
    static std::vector<V> Copy(const std::vector<V>& v, const CopyMap& map) {
        std::vector<V> out;
        out.reserve(v.size());
        for (auto& item : v)
            out.push_back(FieldCopy<V>::Copy(item, map));
        return out;
    }
};

// What a plain value is read with: it never needs a node.
class NoNodes final : public FieldContext {
public:
    SceneObject* ResolveNode(const std::string&) override { return nullptr; }
};

// Converts once what depends neither on the field's current value nor on the tree being built (a value
// written as an object, {"x": 1}, keeps the field's other members, so it is read at every build); a node
// reference keeps its path and finds the node at every build.
template <typename V, typename Assign> FieldPreparer PrepareWith(Assign assign) {
    if constexpr (PlainFieldValue<V>) {
        return [assign](const nlohmann::json& j, PreparedField& out) -> std::string {
            if (j.is_object())
                return {};
            V value {};
            NoNodes none;
            if (auto err = FieldValue<V>::Read(value, j, none); !err.empty())
                return err;
            out = [assign, value = std::move(value)](Component& c, FieldContext&) {
                assign(c, V(value));
                return std::string();
            };
            return {};
        };
    } else if constexpr (NodeFieldValue<V>) {
        return [assign](const nlohmann::json& j, PreparedField& out) -> std::string {
            std::optional<std::string> path;
            if (auto err = ReadNodePath(path, j); !err.empty())
                return err;
            out = [assign, path = std::move(path)](Component& c, FieldContext& ctx) -> std::string {
                SceneObject* node = path ? ctx.ResolveNode(*path) : nullptr;
                if (path && !node)
                    return "reference to a missing node \"" + *path + "\"";
                V value {};
                if (auto err = FieldValue<V>::FromNode(value, node); !err.empty())
                    return err;
                assign(c, std::move(value));
                return std::string();
            };
            return {};
        };
    } else {
        return nullptr;
    }
}

template <typename T> class TypeBuilder final {
public:
    explicit TypeBuilder(ComponentType& type) : m_type(type) {}

    // Fields of base classes are declared the same way, so a base's Describe can be a template over T.
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, V C::*member) {
        m_type.m_fields.emplace_back(std::move(name), [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            return FieldValue<V>::Read(static_cast<T&>(c).*member, j, ctx);
        });
        m_type.m_preparers.push_back(
            PrepareWith<V>([member](Component& c, V&& v) { static_cast<T&>(c).*member = std::move(v); }));
        return Copied(member);
    }
    // A member a copy takes over that templates do not set (or set through Custom).
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Copied(V C::*member) {
        if constexpr (std::is_copy_assignable_v<V>)
            m_type.m_copiers.push_back([member](const Component& from, Component& to, const CopyMap& map) {
                static_cast<T&>(to).*member = FieldCopy<V>::Copy(static_cast<const T&>(from).*member, map);
            });
        return *this;
    }
    // A field read by a setter of the component's own (for values that need more than assignment).
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Property(std::string name, void (C::*setter)(V)) {
        m_type.m_fields.emplace_back(std::move(name), [setter](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            std::decay_t<V> value {};
            if (auto err = FieldValue<std::decay_t<V>>::Read(value, j, ctx); !err.empty())
                return err;
            (static_cast<T&>(c).*setter)(std::move(value));
            return std::string();
        });
        using Value = std::decay_t<V>;
        m_type.m_preparers.push_back(
            PrepareWith<Value>([setter](Component& c, Value&& v) { (static_cast<T&>(c).*setter)(std::move(v)); }));
        return *this;
    }
    // The same, with the getter a copy reads the value through.
    template <typename V, typename C, typename G, typename D>
        requires std::is_base_of_v<C, T> && std::is_base_of_v<D, T>
    TypeBuilder& Property(std::string name, void (C::*setter)(V), G (D::*getter)() const) {
        Property(std::move(name), setter);
        m_type.m_copiers.push_back([setter, getter](const Component& from, Component& to, const CopyMap& map) {
            using Value = std::decay_t<V>;
            Value value((static_cast<const T&>(from).*getter)());
            (static_cast<T&>(to).*setter)(FieldCopy<Value>::Copy(value, map));
        });
        return *this;
    }
    TypeBuilder& Custom(std::string name, std::function<std::string(T&, const nlohmann::json&, FieldContext&)> set) {
        m_type.m_fields.emplace_back(std::move(name), [set](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            return set(static_cast<T&>(c), j, ctx);
        });
        m_type.m_preparers.emplace_back();
        return *this;
    }
    template <typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Message(std::string name, void (C::*method)(const std::string&)) {
        m_type.m_messages[std::move(name)] = [method](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*method)(arg);
        };
        return *this;
    }
    template <typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Message(std::string name, void (C::*method)()) {
        m_type.m_messages[std::move(name)] = [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

private:
    ComponentType& m_type;
};

class ComponentRegistry final {
public:
    template <typename T> static bool Register(const char* name) {
        ComponentType type;
        type.m_name = name;
        type.m_add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        TypeBuilder<T> builder(type);
        if constexpr (requires { T::Describe(builder); })
            T::Describe(builder);
        return Add(typeid(T), std::move(type));
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    // Looked up by the component's dynamic type.
    static const FieldSetter* FindField(const Component& c, std::string_view field);
    static const MessageHandler* FindMessage(const Component& c, std::string_view method);

private:
    static bool Add(const std::type_info& type, ComponentType info);
};

} // namespace engine

// Registers a component type under its own name; write it once in the type's .cpp, in the type's namespace.
#define ENGINE_COMPONENT(Type)                                                                               \
    namespace {                                                                                              \
    [[maybe_unused]] const bool engine_component_registered_##Type = ::engine::ComponentRegistry::Register<Type>(#Type); \
    }

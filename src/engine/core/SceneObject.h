// An object of a scene: name, tag, layer, activation, a transform, children and components.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
public:
    // A new active object at the root of the scene being built or, outside a build, the active scene;
    // or under a parent.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // A new object outside every scene: components added to it wait for Attach to run their lifecycle.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);
    // Puts a detached object under a parent (or at the root of a scene) and runs its activation.
    static SceneObject* Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, bool worldPositionStays = false);
    static SceneObject* Attach(std::unique_ptr<SceneObject> object, Scene& scene);

    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    // For a tree that is inactive in an activated scene: runs Awake, and nothing else, on the components
    // that its activation would wake (this object's, and those of descendants whose own flags are set).
    // Their OnEnable then comes once, at the first activation.
    void AwakeWhileInactive();

    SceneObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    // A descendant by name, depth first (inactive ones included).
    SceneObject* FindDescendant(std::string_view name) const;
    // The object's path from its root, "Root/Child/Leaf".
    std::string Path() const;

    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    // By registered type name; null when no such type is registered.
    Component* AddComponent(std::string_view typeName);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls the method registered under that name on every component of this object that has it.
    // Returns whether any component received it.
    bool SendMessage(std::string_view method, const std::string& argument = {});

    bool isDestroying() const { return m_destroying; }

    // Global lookups over the loaded scenes (active objects only, as the app expects).
    static SceneObject* Find(std::string_view name);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);
    template <typename T> static T* FindObjectOfType(bool includeInactive = false);
    template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend void DontDestroyOnLoad(Object* target);

    explicit SceneObject(std::string name);
    Component* AddComponentInternal(std::unique_ptr<Component> component);
    // The components as they are now, for walks whose callbacks may add or destroy components.
    std::vector<Ref<Component>> ComponentRefs() const;
    void RefreshActive(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    static void ForEachLoaded(const std::function<bool(SceneObject&)>& visit, bool includeInactive);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string m_name;
    Transform m_transform { *this };
    Scene* m_scene { nullptr };
    SceneObject* m_parent { nullptr };
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag { "Untagged" };
    int m_layer { 0 };
    bool m_activeSelf { true };
    bool m_activeInHierarchy { false };
    bool m_destroying { false };
};

// Frees an object or component at the end of the frame (or after a delay in scaled seconds).
void Destroy(Object* target, double delay = 0);
// Frees it now; for the few places that cannot wait.
void DestroyImmediate(Object* target);
// Moves the object's root to the persistent scene, so it survives scene loads.
void DontDestroyOnLoad(Object* target);
// Delivers a message to the components of the active object of that name; false when there is none.
bool SendMessage(std::string_view objectName, std::string_view method, const std::string& argument = {});

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"

namespace engine {

template <typename T, typename... Args> T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    using Base = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Base>)
        hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>)
        hooks |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>)
        hooks |= kHookFixedUpdate;
    c->m_hooks = hooks;
    return static_cast<T*>(AddComponentInternal(std::move(c)));
}

template <typename T> T* SceneObject::GetComponent() const {
    for (auto& c : m_components)
        if (!c->isDestroying())
            if (auto* t = ComponentCast<T>(c.get()))
                return t;
    return nullptr;
}

template <typename T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (!c->isDestroying())
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
    return out;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy && m_scene)
        return;
    for (auto& c : m_components)
        if (!c->isDestroying())
            if (auto* t = ComponentCast<T>(c.get())) {
                out.push_back(t);
                if (firstOnly)
                    return;
            }
    for (auto& child : m_children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (auto* t = o->GetComponent<T>())
            return t;
    return nullptr;
}

template <typename T> T* SceneObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachLoaded(
        [&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <typename T> std::vector<T*> SceneObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEachLoaded(
        [&](SceneObject& o) {
            for (auto* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

} // namespace engine

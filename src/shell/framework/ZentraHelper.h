// Scene-tree helpers of the form framework: child lookups and component fetch-or-add.
#pragma once

#include "engine/core/SceneObject.h"

#include <string>

namespace vr {

class ZentraHelper final {
public:
    // A direct child (or "a/b" path) of that name, else the first match depth first, inactive ones included.
    static engine::Transform* FindTheChildNode(engine::SceneObject* parent, const std::string& name);
    // The first active object of that name among the parent and its descendants; logs a warning when none.
    static engine::SceneObject* FindChildScenode(engine::SceneObject* parent, const std::string& name);
    // Parents the child and resets its local position, rotation and scale.
    static void AddChildNodeToParentNode(engine::Transform* parent, engine::Transform* child);

    template <typename T> static T* GetOrAddComponent(engine::SceneObject* object) {
        if (!object)
            return nullptr;
        if (T* found = object->GetComponent<T>())
            return found;
        return object->AddComponent<T>();
    }

    // Replaces the named child's components of type T with a fresh one; null when there is no such child.
    template <typename T>
    static T* AddChildNodeCompnent(engine::SceneObject* parent, const std::string& name) {
        engine::Transform* child = FindTheChildNode(parent, name);
        if (!child)
            return nullptr;
        for (T* old : child->sceneObject().GetComponents<T>())
            engine::Destroy(old);
        return child->sceneObject().AddComponent<T>();
    }

    template <typename T>
    static T* GetTheChildNodeComponetScripts(engine::SceneObject* parent, const std::string& name) {
        engine::Transform* child = FindTheChildNode(parent, name);
        return child ? child->sceneObject().GetComponent<T>() : nullptr;
    }

    template <typename T>
    static T* GetOrAddComponentInChildren(engine::SceneObject* parent, const std::string& name) {
        engine::SceneObject* found = FindChildScenode(parent, name);
        return found ? GetOrAddComponent<T>(found) : nullptr;
    }
};

} // namespace vr

/*
 * Duplicates a scene subtree in two passes. The first walks the originals depth first, builds
 * detached objects and components, and records each original beside its copy. The second runs the
 * registered field copiers with the finished map at hand, so a reference to something in the
 * original tree can be redirected even when its copy was created later in the walk than the
 * component holding it.
 */
#include "engine/core/ObjectCopy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

class Copies final : public CopyMap {
public:
    struct Made {
        const ComponentType* type;
        const Component* from;
        Component* to;
    };

    // Null means the object has no copy: it lies outside the copied tree, or was skipped because
    // it was being destroyed or had an unregistered type.
    Object* CopyOf(const Object* original) const override {
        auto it = m_map.find(original);
        return it == m_map.end() ? nullptr : it->second;
    }
    void Add(const Object* original, Object* copy) { m_map[original] = copy; }

    // Every copied component, parents' before their children's.
    std::vector<Made> components;

private:
    std::unordered_map<const Object*, Object*> m_map;
};

// Recurses through the children. The growing tree has no scene, so the Attach calls below activate
// nothing.
std::unique_ptr<SceneObject> CopyNode(const SceneObject& from, Copies& copies) {
    auto to = SceneObject::CreateDetached(from.name());
    to->SetTag(from.tag());
    to->SetLayer(from.layer());
    if (!from.activeSelf())
        to->SetActive(false);
    to->transform().SetLocalPosition(from.transform().localPosition());
    to->transform().SetLocalRotation(from.transform().localRotation());
    to->transform().SetLocalScale(from.transform().localScale());
    copies.Add(&from, to.get());
    for (auto& c : from.components()) {
        if (c->isDestroying())
            continue;
        const ComponentType* type = ComponentRegistry::Find(typeid(*c));
        if (!type) {
            Log::Error("[Instantiate]: \"" + from.name() +
                       "\" has a component of an unregistered type; the copy goes without it");
            continue;
        }
        Component* made = type->AddTo(*to);
        if (!c->enabled())
            made->SetEnabled(false);
        copies.Add(c.get(), made);
        copies.components.push_back({type, c.get(), made});
    }
    for (auto& child : from.children())
        if (!child->isDestroying())
            SceneObject::Attach(CopyNode(*child, copies), to.get());
    return to;
}

} // namespace

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    Copies copies;
    auto root = CopyNode(original, copies);
    // Held inactive until every field is in place, so no lifecycle hook sees a half-made copy. The
    // fields are set once the copy sits under its parent, since placements depend on the parent's
    // rectangle.
    root->SetActive(false);
    SceneObject* made = SceneObject::Attach(std::move(root), parent, false);
    for (auto& c : copies.components)
        for (auto& copy : c.type->copiers())
            copy(*c.from, *c.to, copies);
    // For an inactive original this changes nothing, as the flag is already false. Otherwise it
    // starts the lifecycle, provided the parent is active.
    made->SetActive(original.activeSelf());
    return made;
}

} // namespace engine

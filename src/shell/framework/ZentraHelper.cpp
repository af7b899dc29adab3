/*
 * Searches scene trees by name and attaches nodes to a new parent. Both searches go depth first
 * and return the first match, so with duplicate names the sibling order decides. One ignores the
 * active state, while the other sees active nodes only and logs a warning on a miss.
 */
#include "shell/framework/ZentraHelper.h"

#include "engine/core/Log.h"

namespace vr {

engine::Transform* ZentraHelper::FindTheChildNode(engine::SceneObject* parent, const std::string& name) {
    if (!parent)
        return nullptr;
    // Asked before the children are entered, so a match here wins over a deeper one.
    if (engine::Transform* direct = parent->transform().Find(name))
        return direct;
    for (auto& child : parent->children())
        if (engine::Transform* found = FindTheChildNode(child.get(), name))
            return found;
    return nullptr;
}

namespace {
// An inactive node hides its whole subtree from the search. The starting node is tested too, so a
// parent bearing the name is returned itself.
engine::SceneObject* FindActive(engine::SceneObject* node, const std::string& name) {
    if (!node->activeInHierarchy())
        return nullptr;
    if (node->name() == name)
        return node;
    for (auto& child : node->children())
        if (auto* found = FindActive(child.get(), name))
            return found;
    return nullptr;
}
} // namespace

engine::SceneObject* ZentraHelper::FindChildScenode(engine::SceneObject* parent, const std::string& name) {
    if (!parent)
        return nullptr;
    if (auto* found = FindActive(parent, name))
        return found;
    engine::Log::Warning(parent->name() + "里找不到名为" + name + "的子对象");
    return nullptr;
}

void ZentraHelper::AddChildNodeToParentNode(engine::Transform* parent, engine::Transform* child) {
    if (!parent || !child)
        return;
    // Parent first: the values set below are relative to the new parent and put the child at its
    // origin, unscaled and unrotated, whatever it had before.
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 0});
    child->SetLocalScale({1, 1, 1});
    child->SetLocalEulerAngles({0, 0, 0});
}

} // namespace vr

/*
 * Lists the undismissed windows among a container's direct children and picks the topmost visible
 * one from that list.
 */
#include "engine/binding/WindowContainer.h"

#include "engine/binding/Window.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(WindowContainer)
ENGINE_COMPONENT(GlobalWindowManager)

std::vector<Window*> WindowContainer::windows() const {
    std::vector<Window*> out;
    for (auto& child : sceneObject()->children())
        if (auto* w = child->GetComponent<Window>(); w && !w->dismissed())
            out.push_back(w);
    return out;
}

Window* WindowContainer::Top() const {
    auto all = windows();
    // The list runs bottom first, so walking it backwards meets the topmost window first; hidden
    // ones are passed over.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->visible())
            return *it;
    return nullptr;
}

GlobalWindowManager* GlobalWindowManager::Find() { return SceneObject::FindObjectOfType<GlobalWindowManager>(); }

} // namespace engine

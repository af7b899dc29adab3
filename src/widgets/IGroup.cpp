/*
 * Maps the keys of the markers below an object to their objects, and lets callers reach texts,
 * buttons and toggles through those keys. The map is a snapshot: Awake fills it, a lookup fills it
 * again if it is empty, and otherwise Refresh must be called after markers or keys change. The
 * setters go through the same lookup and do nothing when the key or the needed component is not
 * found.
 */
#include "widgets/IGroup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/IComponent.h"

#include <vector>

namespace vr {

ENGINE_COMPONENT(IGroup)

namespace {
// Markers below a node, depth first; a nested group's own marker counts, its descendants do not.
void CollectMarkers(engine::SceneObject& node, std::vector<IComponent*>& out) {
    for (auto& child : node.children()) {
        if (auto* marker = child->GetComponent<IComponent>())
            out.push_back(marker);
        // Stopping at a nested group lets both groups use the same key for different objects.
        if (!child->GetComponent<IGroup>())
            CollectMarkers(*child, out);
    }
}
} // namespace

IGroup* IGroup::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (auto* existing = object->GetComponent<IGroup>())
        return existing;
    return object->AddComponent<IGroup>();
}

void IGroup::Awake() {
    Refresh();
}

void IGroup::Refresh() {
    std::vector<IComponent*> markers;
    CollectMarkers(*sceneObject(), markers);
    group.clear();
    // With duplicate keys the first marker in depth-first order wins; later ones are ignored.
    for (IComponent* marker : markers)
        group.try_emplace(marker->componentKey, marker->sceneObject());
}

engine::SceneObject* IGroup::Get(std::string_view key) {
    if (group.empty())
        Refresh();
    // An empty key names the group's own object.
    if (key.empty())
        return sceneObject();
    // For "List.Item.Icon" this group looks up "List" and hands "Item.Icon" to the group on that
    // object. Without a dot, substr takes the whole key.
    size_t dot = key.find('.');
    auto it = group.find(key.substr(0, dot));
    if (it == group.end())
        return nullptr;
    engine::SceneObject* found = it->second.get();
    if (dot == std::string_view::npos || !found)
        return found;
    auto* nested = found->GetComponent<IGroup>();
    return nested ? nested->Get(key.substr(dot + 1)) : nullptr;
}

engine::SceneObject* IGroup::Find(std::string_view key) {
    return Get(key);
}

void IGroup::SetItemActive(std::string_view key, bool active) {
    if (engine::SceneObject* found = Find(key); found && found->activeSelf() != active)
        found->SetActive(active);
}

bool IGroup::IsItemActive(std::string_view key) {
    engine::SceneObject* found = Find(key);
    return found && found->activeSelf();
}

void IGroup::SetButtonClick(std::string_view key, std::function<void()> action, bool isReplace) {
    engine::SceneObject* found = Find(key);
    if (!found)
        return;
    // A Button gets the action in its own click event; other objects get it through an
    // EventTriggerListener.
    if (auto* button = found->GetComponent<engine::Button>()) {
        if (isReplace)
            button->onClick.Clear();
        if (action)
            button->onClick.Add(button, std::move(action));
        return;
    }
    auto* listener = EventTriggerListener::Get(found);
    // On the listener path a null action clears the click handler whatever isReplace says.
    if (!action) {
        listener->onClick = nullptr;
    } else if (isReplace || !listener->onClick) {
        listener->onClick = [action = std::move(action)](engine::SceneObject*) { action(); };
    } else {
        // The old handler is moved into the new closure before the assignment, so both run on a
        // click, the earlier one first.
        listener->onClick = [earlier = std::move(listener->onClick),
                             action = std::move(action)](engine::SceneObject* o) {
            earlier(o);
            action();
        };
    }
}

void IGroup::SetButtonClick(std::string_view key, std::function<void(engine::SceneObject*)> action,
                            bool isReplace) {
    std::function<void()> wrapped;
    if (action) {
        engine::Ref<IGroup> self(this);
        // The key is copied because the string_view may not outlive this call, while the lookup
        // happens at each click. The Ref is tested first, since the group may be gone by then.
        wrapped = [self, k = std::string(key), action = std::move(action)] {
            action(self ? self->Get(k) : nullptr);
        };
    }
    SetButtonClick(key, std::move(wrapped), isReplace);
}

void IGroup::SetKerluneDoviText(std::string_view key, const std::string& content) {
    if (auto* label = Get<engine::Text>(key))
        label->SetText(content);
}

void IGroup::SetTextProText(std::string_view key, const std::string& content) {
    SetKerluneDoviText(key, content);
}

void IGroup::SetToggleEvent(std::string_view key, std::function<void(bool)> onSwitch) {
    auto* toggle = Get<engine::Toggle>(key);
    if (!toggle)
        return;
    // Unlike SetButtonClick, this replaces existing listeners, and a null onSwitch just removes
    // them.
    toggle->onValueChanged.Clear();
    if (onSwitch)
        toggle->onValueChanged.Add(toggle, std::move(onSwitch));
}

std::string IGroup::GetUIPath(const engine::Transform& transform, const std::string& text) {
    std::string path = transform.sceneObject().Path();
    if (!text.empty())
        path += "/" + text;
    return path;
}

} // namespace vr

// Finds the parts of a screen by key instead of by place in the tree; nested groups give dotted paths
// ("List.AllPauseState" is the item "AllPauseState" of the group registered as "List").
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vr {

class IGroup final : public engine::Component {
public:
    // The object's group, added when it has none.
    static IGroup* Get(engine::SceneObject* object);

    void Refresh();
    engine::SceneObject* Get(std::string_view key);
    template <typename T> T* Get(std::string_view key);

    void SetItemActive(std::string_view key, bool active);
    bool IsItemActive(std::string_view key);
    void SetButtonClick(std::string_view key, std::function<void()> action, bool isReplace);
    // The action receives the object the key finds at click time (null when it is gone by then).
    void SetButtonClick(std::string_view key, std::function<void(engine::SceneObject*)> action,
                        bool isReplace);
    void SetKerluneDoviText(std::string_view key, const std::string& content);
    void SetTextProText(std::string_view key, const std::string& content);
    void SetToggleEvent(std::string_view key, std::function<void(bool)> onSwitch);

    static std::string GetUIPath(const engine::Transform& transform, const std::string& text);

    std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> group;

    void Awake() override;

private:
    engine::SceneObject* Find(std::string_view key);
};

template <typename T> T* IGroup::Get(std::string_view key) {
    if (key.empty()) {
        if constexpr (std::is_base_of_v<engine::Component, T>)
            return dynamic_cast<T*>(static_cast<engine::Component*>(this));
        return nullptr;
    }
    engine::SceneObject* found = Get(key);
    return found ? found->GetComponent<T>() : nullptr;
}

} // namespace vr

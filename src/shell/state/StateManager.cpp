#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(StateManager)

namespace {
engine::Ref<StateManager> g_instance;
}

StateManager* StateManager::GetInstance() {
    if (StateManager* existing = g_instance.get())
        return existing;
    auto* object = engine::SceneObject::Create("_StateManager");
    return object->AddComponent<StateManager>();
}

void StateManager::Awake() {
    if (!g_instance)
        g_instance = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void StateManager::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr

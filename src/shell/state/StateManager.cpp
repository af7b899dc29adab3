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
    // Only the one that holds the state survives scene loads: marking another's object would carry
    // that object (the scene's root) into every later scene.
    if (g_instance)
        return;
    g_instance = this;
    engine::DontDestroyOnLoad(sceneObject());
}

void StateManager::ChangeState(States state) {
    StateManager* holder = g_instance ? g_instance.get() : this;
    holder->m_CurrentState = state;
}

States StateManager::GetCurrentState() const {
    return g_instance ? g_instance->m_CurrentState : m_CurrentState;
}

void StateManager::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr

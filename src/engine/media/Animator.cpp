#include "engine/media/Animator.h"

namespace engine {

ENGINE_COMPONENT(Animator)

void Animator::Awake() {
    if (m_state.empty())
        m_state = defaultState;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

} // namespace engine

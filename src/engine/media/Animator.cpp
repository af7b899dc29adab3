#include "engine/media/Animator.h"

namespace engine {

ENGINE_COMPONENT(Animator)

void Animator::Awake() {
    if (m_state.empty())
        m_state = defaultState;
}

void Animator::Play(const std::string& state) {
    m_state = state;
    ++m_plays;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

} // namespace engine

// Drives an authored animation by named states and parameters; screens author what each state
// shows, the app only says which state plays and sets the parameters.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <string>

namespace engine {

class Animator final : public Component {
public:
    // Starts the state from its beginning (again, when it plays already).
    void Play(const std::string& state) { m_state = state; }
    const std::string& currentState() const { return m_state; }

    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    // 0 for a parameter never set.
    float GetFloat(const std::string& name) const;

    template <typename B> static void Describe(B& b) { b.Field("defaultState", &Animator::defaultState); }
    std::string defaultState;

    void Awake() override;

private:
    std::string m_state;
    std::map<std::string, float, std::less<>> m_floats;
};

} // namespace engine

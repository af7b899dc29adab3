#include "engine/media/Animator.h"

#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

namespace engine {

ENGINE_COMPONENT(Animator)

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.Field("defaultState", &Animator::defaultState)
        .Custom("transitions", [](Animator& a, const nlohmann::json& j, FieldContext&) -> std::string {
            if (!j.is_array())
                return "transitions must be a list";
            a.transitions.clear();
            for (const auto& t : j) {
                if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
                    return "a transition needs its \"to\" state";
                AnimatorTransition tr;
                tr.from = t.value("from", "*");
                tr.to = t["to"].get<std::string>();
                tr.trigger = t.value("trigger", "");
                tr.boolName = t.value("bool", "");
                tr.boolValue = t.value("boolValue", true);
                tr.intName = t.value("int", "");
                tr.intValue = t.value("intValue", 0);
                tr.exitTime = t.value("exitTime", 0.0f);
                a.transitions.push_back(std::move(tr));
            }
            return {};
        });
}

void Animator::Awake() {
    if (m_state.empty())
        m_state = defaultState;
}

void Animator::Play(const std::string& state) {
    std::string left = m_state;
    m_state = state;
    m_stateTime = 0;
    if (!left.empty())
        stateExited.Invoke(left);
    stateEntered.Invoke(m_state);
}

float Animator::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = m_ints.find(name);
    return it == m_ints.end() ? 0 : it->second;
}

bool Animator::Ready(const AnimatorTransition& t) const {
    if (t.from != "*" && t.from != m_state)
        return false;
    if (t.from == "*" && t.to == m_state)
        return false;
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger))
        return false;
    if (!t.boolName.empty() && GetBool(t.boolName) != t.boolValue)
        return false;
    if (!t.intName.empty() && GetInteger(t.intName) != t.intValue)
        return false;
    return m_stateTime >= t.exitTime;
}

void Animator::Update() {
    m_stateTime += static_cast<float>(Time::deltaTime());
    // One transition a frame, the first listed that is ready.
    for (const auto& t : transitions)
        if (Ready(t)) {
            if (!t.trigger.empty())
                m_triggers.erase(t.trigger);
            Play(t.to);
            return;
        }
}

} // namespace engine

/*
 * Runs a state machine on a scene object, where parameters and the time spent in a state decide
 * when to move on. Update adds the frame's time and hands the first ready transition to Play,
 * which switches the state, starts its scale and rotation tweens and raises the exit and entry
 * events. Describe reads the transitions and clips from JSON and reports a bad entry as a message,
 * with an empty string meaning success.
 */
#include "engine/media/Animator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

#include <nlohmann/json.hpp>

namespace engine {

ENGINE_COMPONENT(Animator)

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.Field("defaultState", &Animator::defaultState)
        .Custom("transitions",
                [](Animator& a, const nlohmann::json& j, FieldContext&) -> std::string {
                    if (!j.is_array())
                        return "transitions must be a list";
                    // Entries are appended as they pass, so an error in the third leaves the first
                    // two in the list.
                    a.transitions.clear();
                    for (const auto& t : j) {
                        if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
                            return "a transition needs its \"to\" state";
                        AnimatorTransition tr;
                        // Left out, "from" means any state, and the empty names below mean no such
                        // condition.
                        tr.from = t.value("from", "*");
                        tr.to = t["to"].get<std::string>();
                        tr.trigger = t.value("trigger", "");
                        tr.boolName = t.value("bool", "");
                        // Defaults to true, so naming just a "bool" waits for it to be set.
                        tr.boolValue = t.value("boolValue", true);
                        tr.intName = t.value("int", "");
                        tr.intValue = t.value("intValue", 0);
                        tr.exitTime = t.value("exitTime", 0.0f);
                        a.transitions.push_back(std::move(tr));
                    }
                    return {};
                })
        .Custom("clips", [](Animator& a, const nlohmann::json& j, FieldContext&) -> std::string {
            if (!j.is_object())
                return "clips must map state names to clips";
            // A single number fills all three axes: 2 becomes (2, 2, 2). Anything else that is not
            // three numbers returns false and leaves out unset.
            auto vec = [](const nlohmann::json& v, std::optional<Vec3>& out) {
                if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
                    out = Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
                else if (v.is_number())
                    out = Vec3{v.get<float>(), v.get<float>(), v.get<float>()};
                else
                    return false;
                return true;
            };
            a.clips.clear();
            for (const auto& [state, c] : j.items()) {
                if (!c.is_object())
                    return "the clip of " + state + " must be an object";
                AnimatorClip clip;
                if (c.contains("scale") && !vec(c["scale"], clip.scale))
                    return "the clip of " + state + " has a bad scale";
                if (c.contains("rotation") && !vec(c["rotation"], clip.rotation))
                    return "the clip of " + state + " has a bad rotation";
                clip.seconds = c.value("seconds", clip.seconds);
                // Written as a negation so that NaN is refused along with negative times; zero is
                // allowed.
                if (!(clip.seconds >= 0))
                    return "the clip of " + state + " has a bad time";
                a.clips[state] = clip;
            }
            return {};
        });
}

// Only names the starting state: no clip is played and no event raised. A state already set by an
// earlier Play is kept.
void Animator::Awake() {
    if (m_state.empty())
        m_state = defaultState;
}

// The old name is copied first because m_state is overwritten before stateExited is raised; its
// handlers already see the new state with its time at zero. Playing the current state again
// restarts it and raises both events.
void Animator::Play(const std::string& state) {
    std::string left = m_state;
    m_state = state;
    m_stateTime = 0;
    if (!left.empty())
        stateExited.Invoke(left);
    PlayClip(m_state);
    stateEntered.Invoke(m_state);
}

void Animator::PlayClip(const std::string& state) {
    auto it = clips.find(state);
    // A state without a clip leaves the previous state's tweens running.
    if (it == clips.end())
        return;
    // A state entered while the previous clip still moves takes over from where it stands.
    m_scaleClip.Kill();
    m_rotationClip.Kill();
    const AnimatorClip& clip = it->second;
    // Both tweens have been stopped by now, so a clip with only a scale also halts an earlier
    // rotation midway.
    if (clip.scale)
        m_scaleClip = Tweens::Scale(transform(), *clip.scale, clip.seconds);
    if (clip.rotation)
        m_rotationClip = Tweens::LocalRotate(transform(), *clip.rotation, clip.seconds);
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

// Every condition the transition names must hold; those with an empty name are skipped.
bool Animator::Ready(const AnimatorTransition& t) const {
    if (t.from != "*" && t.from != m_state)
        return false;
    // Without this, an any-state transition would re-enter its own target and restart it whenever
    // its conditions held. Naming the state in "from" still allows a transition to itself.
    if (t.from == "*" && t.to == m_state)
        return false;
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger))
        return false;
    // A bool never set reads as false, so a transition waiting for false can fire before anything
    // sets it.
    if (!t.boolName.empty() && GetBool(t.boolName) != t.boolValue)
        return false;
    if (!t.intName.empty() && GetInteger(t.intName) != t.intValue)
        return false;
    // Time counts from entry into the state: with an exitTime of 0.5 and frames of 0.2 seconds,
    // the third update is the first to pass.
    return m_stateTime >= t.exitTime;
}

void Animator::Update() {
    m_stateTime += static_cast<float>(Time::deltaTime());
    // One transition a frame, the first listed that is ready.
    for (const auto& t : transitions)
        if (Ready(t)) {
            // Erased before Play, so a trigger that an event handler sets again is kept for a
            // later frame. Triggers of transitions not taken stay set.
            if (!t.trigger.empty())
                m_triggers.erase(t.trigger);
            Play(t.to);
            return;
        }
}

} // namespace engine

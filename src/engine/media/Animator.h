// Drives an authored animation by named states and parameters; screens author what each state
// shows, the app only says which state plays and sets the parameters. A template may also list the
// transitions between states: each leaves its state (or any state, "from": "*") when its trigger is set
// (and is then used up), its bool or integer parameter has the given value, and the state has played for
// at least its exit time; hooks hear each state being entered and left. A state may carry a clip: on
// entering it the object's scale and/or local rotation move to the clip's values in its time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string boolName;
    bool boolValue{true};
    std::string intName;
    int intValue{0};
    float exitTime{0};
};

struct AnimatorClip {
    std::optional<Vec3> scale;
    std::optional<Vec3> rotation; // local Euler angles, degrees
    float seconds{0.3f};
};

class Animator final : public Component {
public:
    // Starts the state from its beginning (again, when it plays already).
    void Play(const std::string& state);
    const std::string& currentState() const { return m_state; }
    // Seconds the current state has played.
    float stateTime() const { return m_stateTime; }

    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    // 0 for a parameter never set.
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { m_bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { m_ints[name] = value; }
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name) { m_triggers.insert(name); }
    void ResetTrigger(const std::string& name) { m_triggers.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return m_triggers.contains(name); }

    Event<const std::string&> stateEntered;
    Event<const std::string&> stateExited;

    std::string defaultState;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, AnimatorClip, std::less<>> clips;

    static void Describe(TypeBuilder<Animator>& b);

    void Awake() override;
    void Update() override;

private:
    bool Ready(const AnimatorTransition& t) const;
    void PlayClip(const std::string& state);

    std::string m_state;
    float m_stateTime{0};
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, bool, std::less<>> m_bools;
    std::map<std::string, int, std::less<>> m_ints;
    std::set<std::string, std::less<>> m_triggers;
    Tween m_scaleClip;
    Tween m_rotationClip;
};

} // namespace engine

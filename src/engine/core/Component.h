// Base class of every behaviour attached to a scene object, with the lifecycle hooks the frame loop calls.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Transform;

enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

class Component : public Object {
public:
    ~Component() override;

    SceneObject* sceneObject() const { return m_object; }
    Transform& transform() const;
    // A component is named like its object.
    const std::string& name() const;
    // The name it was registered under (ENGINE_COMPONENT), or the C++ type name.
    std::string TypeName() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enableDelivered; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Routines end when this component is disabled or destroyed, or its object deactivated.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls by name, on scaled time; they survive disabling and end with the component.
    void Invoke(const std::string& name, std::function<void()> fn, double delay);
    void InvokeRepeating(const std::string& name, std::function<void()> fn, double delay, double rate);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Lifecycle hooks, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    bool isDestroying() const { return m_destroying; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* m_object { nullptr };
    bool m_enabled { true };
    bool m_awoken { false };
    bool m_started { false };
    bool m_enableDelivered { false };
    bool m_destroying { false };
    bool m_destroyCalled { false };
    bool m_startQueued { false };
    // Which per-frame hooks the type overrides, so the loop calls only those.
    uint8_t m_hooks { 0 };
    int m_runSlot[3] { -1, -1, -1 };
};

} // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {

template <typename T> T* Component::GetComponent() const { return m_object->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return m_object->GetComponentInParent<T>(); }

} // namespace engine

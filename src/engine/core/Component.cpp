/*
 * Carries a component's enabled state, coroutines and delayed calls; the last two are kept in the
 * current Engine, not in the component. Entries there are tagged with the component's address as
 * owner key, and stopping, cancelling and querying match on that key. The enabled state has two
 * parts: what was asked for, and whether OnEnable was last delivered, so the hooks alternate.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cxxabi.h>

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }

const std::string& Component::name() const { return m_object->name(); }

std::string Component::TypeName() const {
    if (auto* t = ComponentRegistry::Find(typeid(*this)))
        return t->name();
    // Unregistered types fall back to the demangled name, or the raw one if demangling fails. The
    // demangler allocates with malloc, so the buffer is freed here.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    return out;
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The request is stored above even when no hook may run, such as before Awake or under an
    // inactive object.
    if (m_destroying || !m_awoken || !m_object->activeInHierarchy())
        return;
    auto& e = Engine::Current();
    try {
        if (enabled && !m_enableDelivered) {
            // Set before the hook runs, so a SetEnabled call from inside OnEnable sees the right
            // state, and a hook that throws still counts as delivered.
            m_enableDelivered = true;
            e.ComponentEnabled(this);
            OnEnable();
        } else if (!enabled && m_enableDelivered) {
            m_enableDelivered = false;
            e.ComponentDisabled(this);
            OnDisable();
        }
    } catch (const std::exception& ex) {
        Log::Error("[Engine]: " + TypeName() + (enabled ? ".OnEnable" : ".OnDisable") + " threw: " + ex.what());
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    if (m_destroying || !m_object || !m_object->activeInHierarchy()) {
        Log::Error("[Coroutine]: \"" + (m_object ? m_object->name() : std::string()) +
                   "\" is inactive; the routine was not started");
        return {};
    }
    return Engine::Current().coroutines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const CoroutineHandle& handle) {
    // An empty handle, or one for another component's routine, is ignored.
    auto s = handle.state();
    if (s && s->ownerKey == this)
        Engine::Current().coroutines().Stop(s);
}

void Component::StopAllCoroutines() { Engine::Current().coroutines().StopAll(this); }

void Component::Invoke(const std::string& name, std::function<void()> fn, double delay) {
    auto& e = Engine::Current();
    // A negative delay counts as zero: at time 10, a delay of 2 is due at 12 and -2 at 10. The -1
    // sits where InvokeRepeating puts its rate, which is above zero, so the two kinds stay
    // distinct.
    e.invokes().push_back({ Ref<Component>(this), this, name, std::move(fn), e.time().time + std::max(0.0, delay), -1 });
}

void Component::InvokeRepeating(const std::string& name, std::function<void()> fn, double delay, double rate) {
    if (rate <= 0) {
        Log::Error("[Engine]: InvokeRepeating \"" + name + "\" needs a rate above zero");
        return;
    }
    auto& e = Engine::Current();
    e.invokes().push_back({ Ref<Component>(this), this, name, std::move(fn), e.time().time + std::max(0.0, delay), rate });
}

void Component::CancelInvoke(const std::string& name) {
    // Entries are marked, not erased, so iterators into the list stay valid.
    for (auto& i : Engine::Current().invokes())
        if (i.ownerKey == this && i.name == name)
            i.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& i : Engine::Current().invokes())
        if (i.ownerKey == this)
            i.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
    for (auto& i : Engine::Current().invokes())
        if (i.ownerKey == this && i.owner && i.name == name && !i.cancelled)
            return true;
    return false;
}

bool Component::IsInvoking() const {
    for (auto& i : Engine::Current().invokes())
        if (i.ownerKey == this && i.owner && !i.cancelled)
            return true;
    return false;
}

} // namespace engine

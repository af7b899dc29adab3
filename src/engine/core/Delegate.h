// Callbacks that carry their owner, and events that skip a listener whose owner is gone.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <typename Signature> class Delegate;

template <typename R, typename... Args> class Delegate<R(Args...)> final {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}
    // An empty function (a null pointer, an empty std::function) makes an empty delegate.
    template <typename F>
    requires std::is_invocable_r_v<R, F, Args...> Delegate(F fn) {
        if (Holds(fn))
            m_fn = std::move(fn);
    }
    template <typename F>
    requires std::is_invocable_r_v<R, F, Args...> Delegate(const Object* owner, F fn)
        : Delegate(std::move(fn)) {
        m_owned = owner != nullptr;
        if (owner)
            m_owner = owner->LifeToken();
    }

    // An unowned delegate lives as long as its function; an owned one until its owner is destroyed.
    bool IsAlive() const { return m_fn && (!m_owned || !m_owner.expired()); }
    explicit operator bool() const { return IsAlive(); }
    R operator()(Args... args) const { return m_fn(std::forward<Args>(args)...); }
    // The owner's life token; null for an unowned delegate.
    const std::weak_ptr<void>* Owner() const { return m_owned ? &m_owner : nullptr; }

private:
    template <typename T> struct IsStdFunction : std::false_type {};
    template <typename S> struct IsStdFunction<std::function<S>> : std::true_type {};
    template <typename F> static bool Holds(const F& fn) {
        if constexpr (std::is_pointer_v<F> || IsStdFunction<F>::value)
            return fn != nullptr;
        else
            return true;
    }

    std::function<R(Args...)> m_fn;
    std::weak_ptr<void> m_owner;
    bool m_owned{false};
};

// A multicast event. Listeners run in the order they were added, over a snapshot taken when Invoke starts.
template <typename... Args> class Event final {
public:
    using Listener = Delegate<void(Args...)>;

    int Add(Listener listener) {
        int id = m_nextId++;
        m_listeners.push_back({id, std::move(listener)});
        return id;
    }
    template <typename F> int Add(const Object* owner, F fn) { return Add(Listener(owner, std::move(fn))); }
    void Remove(int id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { m_listeners.clear(); }
    size_t Count() const { return m_listeners.size(); }

    void Invoke(Args... args) {
        auto snapshot = m_listeners;
        for (auto& e : snapshot) {
            if (!e.listener.IsAlive())
                continue;
            try {
                e.listener(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("[Event]: listener threw: ") + ex.what());
            }
        }
        std::erase_if(m_listeners, [](const Entry& e) { return !e.listener.IsAlive(); });
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    int m_nextId{1};
};

} // namespace engine

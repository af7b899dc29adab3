// A request from a view model to its view (close me, show this): raising it runs the view's handlers
// at once, before Raise returns; the optional callback runs after they have all finished.
#pragma once

#include "engine/core/Delegate.h"

#include <functional>

namespace engine {

template <typename Arg = void> class InteractionRequest final {
public:
    using Handler = Delegate<void(const Arg&)>;

    int AddHandler(Handler h) { return m_handlers.Add(std::move(h)); }
    void RemoveHandler(int id) { m_handlers.Remove(id); }
    size_t handlerCount() const { return m_handlers.Count(); }

    void Raise(const Arg& arg, const std::function<void()>& callback = {}) {
        m_handlers.Invoke(arg);
        if (callback)
            callback();
    }

private:
    Event<const Arg&> m_handlers;
};

template <> class InteractionRequest<void> final {
public:
    using Handler = Delegate<void()>;

    int AddHandler(Handler h) { return m_handlers.Add(std::move(h)); }
    void RemoveHandler(int id) { m_handlers.Remove(id); }
    size_t handlerCount() const { return m_handlers.Count(); }

    void Raise(const std::function<void()>& callback = {}) {
        m_handlers.Invoke();
        if (callback)
            callback();
    }

private:
    Event<> m_handlers;
};

} // namespace engine

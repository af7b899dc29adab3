// A command a button can call: an action and whether it may run now.
#pragma once

#include "engine/core/Delegate.h"

#include <functional>
#include <memory>

namespace engine {

class SimpleCommand final {
public:
    explicit SimpleCommand(std::function<void()> action, bool enabled = true)
        : m_action(std::move(action)), m_enabled(enabled) {}
    static std::shared_ptr<SimpleCommand> Make(std::function<void()> action) {
        return std::make_shared<SimpleCommand>(std::move(action));
    }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) {
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        enabledChanged.Invoke(enabled);
    }
    // Does nothing while disabled.
    void Execute() {
        if (m_enabled && m_action)
            m_action();
    }

    Event<bool> enabledChanged;

private:
    std::function<void()> m_action;
    bool m_enabled;
};

} // namespace engine

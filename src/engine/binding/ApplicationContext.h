// The process-wide context of the window framework and its service container.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

// Two independent tables: a service registered by type is not found by name, nor the reverse.
// Registering under a taken key replaces the earlier service.
class ServiceContainer final {
public:
    // The key is T exactly as deduced or written: a shared_ptr<Derived> goes under Derived, and
    // Resolve<Base> then returns null unless the call was Register<Base>.
    template <typename T> void Register(std::shared_ptr<T> service) { m_byType[typeid(T)] = std::move(service); }
    template <typename T> std::shared_ptr<T> Resolve() const {
        auto it = m_byType.find(typeid(T));
        return it == m_byType.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    void Register(const std::string& name, std::shared_ptr<void> service) { m_byName[name] = std::move(service); }
    // The cast is unchecked, so T must be the type the pointer had when it became
    // shared_ptr<void>.
    template <typename T> std::shared_ptr<T> Resolve(const std::string& name) const {
        auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    void Clear() {
        m_byType.clear();
        m_byName.clear();
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> m_byType;
    std::map<std::string, std::shared_ptr<void>> m_byName;
};

class ApplicationContext final {
public:
    static ApplicationContext& Global();
    ServiceContainer& services() { return m_services; }
    // Drops every service (a new run, or a test, starts clean).
    static void Reset();

private:
    ServiceContainer m_services;
};

} // namespace engine

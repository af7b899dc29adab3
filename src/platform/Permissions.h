// Runtime permissions: ask whether one is held, and ask the user for one or several.
#pragma once

#include "engine/core/Delegate.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class PermissionAnswer { Granted = 1, Denied = 2, DeniedForGood = 3 };

// The answer events of one request; each gets the permission's name, handlers run in the order added.
struct PermissionCallbacks {
    engine::Event<std::string> granted;
    engine::Event<std::string> denied;
    engine::Event<std::string> deniedForGood;

    void Raise(PermissionAnswer answer, const std::string& permission);
};

class Permissions {
public:
    virtual ~Permissions() = default;
    virtual bool Has(const std::string& permission) = 0;
    // The answer arrives later on the main thread, one event per permission asked for.
    virtual void Request(const std::vector<std::string>& permissions,
                         std::shared_ptr<PermissionCallbacks> callbacks) = 0;
    void Request(const std::string& permission, std::shared_ptr<PermissionCallbacks> callbacks) {
        Request(std::vector<std::string>{permission}, std::move(callbacks));
    }
};

// A desktop holds every permission, unless a demo says its user answers one otherwise: then it is not held
// and each request for it gets that answer (Granted holds it again).
class DesktopPermissions final : public Permissions {
public:
    bool Has(const std::string& permission) override { return m_refused.count(permission) == 0; }
    void Request(const std::vector<std::string>& permissions,
                 std::shared_ptr<PermissionCallbacks> callbacks) override;

    void SetAnswer(const std::string& permission, PermissionAnswer answer);

private:
    std::map<std::string, PermissionAnswer> m_refused;
};

// Scripted: what is held, and how the user answers each permission (granted unless told otherwise).
class SimPermissions final : public Permissions {
public:
    bool Has(const std::string& permission) override { return m_held.count(permission) > 0; }
    void Request(const std::vector<std::string>& permissions,
                 std::shared_ptr<PermissionCallbacks> callbacks) override;

    void Grant(const std::string& permission) { m_held[permission] = true; }
    void Revoke(const std::string& permission) { m_held.erase(permission); }
    void SetAnswer(const std::string& permission, PermissionAnswer answer) { m_answers[permission] = answer; }
    // While held, the user has not answered yet; releasing delivers what waited, in order.
    void HoldAnswers() { m_holding = true; }
    void ReleaseAnswers();
    // Every permission named in each request, in order.
    const std::vector<std::vector<std::string>>& requests() const { return m_requests; }

private:
    std::map<std::string, bool> m_held;
    std::map<std::string, PermissionAnswer> m_answers;
    std::vector<std::vector<std::string>> m_requests;
    bool m_holding{false};
    std::vector<std::function<void()>> m_waiting;
};

} // namespace platform

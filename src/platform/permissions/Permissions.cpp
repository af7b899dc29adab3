/*
 * Answers permission requests from tables of preset answers instead of a system dialog. A request
 * looks its answers up at once and hands them to the main thread as one task, which raises one
 * callback per permission in the order asked. The Sim variant also records each request, marks
 * granted permissions as held and can keep answers back until ReleaseAnswers.
 */
#include "platform/Permissions.h"

#include "engine/core/MainThread.h"

namespace platform {

void PermissionCallbacks::Raise(PermissionAnswer answer, const std::string& permission) {
    switch (answer) {
    case PermissionAnswer::Granted:
        granted.Invoke(permission);
        break;
    case PermissionAnswer::Denied:
        denied.Invoke(permission);
        break;
    case PermissionAnswer::DeniedForGood:
        deniedForGood.Invoke(permission);
        break;
    }
}

void DesktopPermissions::Request(const std::vector<std::string>& permissions,
                                 std::shared_ptr<PermissionCallbacks> callbacks) {
    if (!callbacks)
        return;
    std::vector<std::pair<std::string, PermissionAnswer>> answers;
    for (const auto& p : permissions) {
        // Looked up now, so a SetAnswer made before the posted task runs does not change this
        // request.
        auto it = m_refused.find(p);
        answers.emplace_back(p, it == m_refused.end() ? PermissionAnswer::Granted : it->second);
    }
    engine::MainThread::Post([answers = std::move(answers), callbacks] {
        for (const auto& [p, a] : answers)
            callbacks->Raise(a, p);
    });
}

void DesktopPermissions::SetAnswer(const std::string& permission, PermissionAnswer answer) {
    // m_refused holds refusals only: a permission missing from it counts as granted, so Granted
    // erases the entry.
    if (answer == PermissionAnswer::Granted)
        m_refused.erase(permission);
    else
        m_refused[permission] = answer;
}

void SimPermissions::Request(const std::vector<std::string>& permissions,
                             std::shared_ptr<PermissionCallbacks> callbacks) {
    m_requests.push_back(permissions);
    std::vector<std::pair<std::string, PermissionAnswer>> answers;
    for (const auto& p : permissions) {
        auto it = m_answers.find(p);
        PermissionAnswer a = it == m_answers.end() ? PermissionAnswer::Granted : it->second;
        if (a == PermissionAnswer::Granted)
            m_held[p] = true;
        answers.emplace_back(p, a);
    }
    // Without callbacks the request is still recorded and m_held still updated; only the answers
    // are dropped.
    if (!callbacks)
        return;
    auto answer = [answers = std::move(answers), callbacks] {
        for (const auto& [p, a] : answers)
            callbacks->Raise(a, p);
    };
    // The user answers the system dialog later, never within the asking call.
    if (m_holding)
        m_waiting.push_back(std::move(answer));
    else
        engine::MainThread::Post(std::move(answer));
}

void SimPermissions::ReleaseAnswers() {
    m_holding = false;
    // Posted in the order of the requests. The entries are moved from, hence the clear below.
    for (auto& answer : m_waiting)
        engine::MainThread::Post(std::move(answer));
    m_waiting.clear();
}

} // namespace platform

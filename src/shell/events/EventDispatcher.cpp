/*
 * Maps each key to a list of listeners and calls them on a post, in the caller's thread and in the
 * order they were added. Member listeners are found again by target, type and method,
 * free-standing ones by a positive id; an entry's id is 0 for the former, and RemoveWhere chooses
 * its test by that. dispatchEvent walks a copy of the list and then drops entries whose owner is
 * gone.
 */
#include "shell/events/EventDispatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace vr {

bool EventArgs::Flag(const std::any& arg, bool fallback) {
    if (auto* b = std::any_cast<bool>(&arg))
        return *b;
    return fallback;
}

int EventArgs::Int(const std::any& arg, int fallback) {
    // any_cast needs the exact type: a boxed long or double gives the fallback, and a long long is
    // narrowed to int.
    if (auto* i = std::any_cast<int>(&arg))
        return *i;
    if (auto* l = std::any_cast<long long>(&arg))
        return static_cast<int>(*l);
    return fallback;
}

std::string EventArgs::Text(const std::any& arg, const std::string& fallback) {
    if (auto* s = std::any_cast<std::string>(&arg))
        return *s;
    // A string literal is boxed as const char*, not std::string; a null pointer gives the
    // fallback.
    if (auto* c = std::any_cast<const char*>(&arg))
        return *c ? std::string(*c) : fallback;
    return fallback;
}

std::vector<std::string> EventArgs::Texts(const std::any& arg) {
    if (auto* v = std::any_cast<std::vector<std::string>>(&arg))
        return *v;
    return {};
}

// One bus per engine: the app runs one engine for its whole life, and each test gets a clean bus.
EventDispatcher& EventDispatcher::Instance() {
    return engine::Engine::Current().Service<EventDispatcher>();
}

int EventDispatcher::addEventListener(const std::string& key, Listener listener) {
    int id = m_nextId++;
    Add(key, Entry{std::move(listener), Identity{}, id});
    return id;
}

void EventDispatcher::removeEventListener(const std::string& key, int id) {
    // An id of 0 would make RemoveWhere compare identities instead of ids.
    if (id > 0)
        RemoveWhere(key, Identity{}, id);
}

void EventDispatcher::Add(const std::string& key, Entry entry) {
    // Duplicates aren't checked: a target and method added twice run twice per post, and one
    // removal takes out both.
    m_nodes[key].push_back(std::move(entry));
}

void EventDispatcher::RemoveWhere(const std::string& key, const Identity& identity, int id) {
    auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return;
    std::erase_if(it->second,
                  [&](const Entry& e) { return id ? e.id == id : e.id == 0 && e.identity == identity; });
}

void EventDispatcher::dispatchEvent(const std::string& key, const std::any& argument) {
    auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return;
    // A snapshot: listeners may add, remove or post while we walk it.
    std::vector<Listener> snapshot;
    snapshot.reserve(it->second.size());
    for (auto& e : it->second)
        snapshot.push_back(e.listener);
    for (auto& listener : snapshot) {
        // Tested right before each call, since an earlier listener may have destroyed this one's
        // owner. A listener removed during the post still runs this once if its owner lives.
        if (!listener.IsAlive())
            continue;
        try {
            listener(argument);
        } catch (const std::exception& ex) {
            engine::Log::Error("[EventDispatcher]: a listener of \"" + key + "\" threw: " + ex.what());
        } catch (...) {
            engine::Log::Error("[EventDispatcher]: a listener of \"" + key + "\" threw");
        }
    }
    // Owners that are gone never come back; drop their entries so long runs do not accumulate them.
    it = m_nodes.find(key);
    if (it != m_nodes.end())
        std::erase_if(it->second, [](const Entry& e) { return !e.listener.IsAlive(); });
}

size_t EventDispatcher::ListenerCount(const std::string& key) const {
    auto it = m_nodes.find(key);
    return it == m_nodes.end() ? 0 : it->second.size();
}

} // namespace vr

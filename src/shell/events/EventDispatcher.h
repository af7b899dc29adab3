// The process-wide publish-and-subscribe bus: string keys to listeners taking one untyped argument.
#pragma once

#include "engine/core/Delegate.h"

#include <any>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace vr {

// Posters pass nothing, an empty text, a boxed flag or number, or a list of texts; listeners unbox with these
// readers, which fall back instead of throwing on an argument of another kind.
struct EventArgs final {
    static bool Flag(const std::any& arg, bool fallback = false);
    static int Int(const std::any& arg, int fallback = 0);
    static std::string Text(const std::any& arg, const std::string& fallback = {});
    static std::vector<std::string> Texts(const std::any& arg);
};

class EventDispatcher final {
public:
    using Listener = engine::Delegate<void(const std::any&)>;

    static EventDispatcher& Instance();
    static EventDispatcher& eventDispatcher() { return Instance(); }

    // A listener bound to an engine object (a scene component) is skipped once that object is gone.
    template <typename C>
    void addEventListener(const std::string& key, C* target, void (C::*method)(const std::any&)) {
        Add(key, Entry{MakeDelegate(target, method), Identity::Of(target, method), 0});
    }
    // A free-standing listener; the returned id removes it.
    int addEventListener(const std::string& key, Listener listener);

    // Removes every registration of that target and method under the key.
    template <typename C>
    void removeEventListener(const std::string& key, C* target, void (C::*method)(const std::any&)) {
        RemoveWhere(key, Identity::Of(target, method), 0);
    }
    void removeEventListener(const std::string& key, int id);

    // Calls the key's listeners in order of registration before returning. Listeners added meanwhile wait
    // for the next post; a listener that throws is logged and the others still run.
    void dispatchEvent(const std::string& key, const std::any& argument = {});

    // Registrations under a key, dead owners included until the next post prunes them.
    size_t ListenerCount(const std::string& key) const;

private:
    struct Identity {
        const void* target{nullptr};
        std::type_index type{typeid(void)};
        std::string method;
        bool operator==(const Identity&) const = default;

        template <typename C> static Identity Of(C* target, void (C::*method)(const std::any&)) {
            std::string bytes(sizeof(method), '\0');
            std::memcpy(bytes.data(), &method, sizeof(method));
            return Identity{target, typeid(C), std::move(bytes)};
        }
    };
    struct Entry {
        Listener listener;
        Identity identity;
        int id{0};
    };
    using EventNode = std::vector<Entry>;

    template <typename C> static Listener MakeDelegate(C* target, void (C::*method)(const std::any&)) {
        auto call = [target, method](const std::any& arg) { (target->*method)(arg); };
        if constexpr (std::is_base_of_v<engine::Object, C>)
            return Listener(static_cast<const engine::Object*>(target), call);
        else
            return Listener(call);
    }

    void Add(const std::string& key, Entry entry);
    void RemoveWhere(const std::string& key, const Identity& identity, int id);

    std::map<std::string, EventNode> m_nodes;
    int m_nextId{1};
};

} // namespace vr

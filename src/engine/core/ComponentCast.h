// What dynamic_cast<T*> gives for a component, without its cost on the hot lookups (GetComponent and the
// layout and raycast walks run it for every component of every object each frame, and each miss walks
// the class tree comparing type names). The answer depends only on the component's concrete class, so it
// is learnt once per class, from dynamic_cast itself, and kept as the offset of the T inside it.
#pragma once

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
struct CastSlot {
    const std::type_info* type;
    std::ptrdiff_t offset;
};
inline constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr size_t kCastSlots = 64; // the hash below keeps 6 bits
} // namespace detail

// Sound because no class in the engine or app inherits virtually, and a component holds exactly one
// Component (AddComponent needs an unambiguous base), so a class fixes where its T lies. Classes are
// told apart by their type_info's address, which lasts as long as the program (no component class comes
// from a library that is unloaded); a class with two such objects only takes two slots.
template <typename T> T* ComponentCast(const Component* component) {
    auto* c = const_cast<Component*>(component);
    if (!c)
        return nullptr;
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        // per thread, so a lookup off the main thread never races one on it
        thread_local constinit detail::CastSlot slots[detail::kCastSlots]{};
        const std::type_info* type = &typeid(*c);
        // the commonest lookup: a component of exactly the class asked for (RectTransform::Of, say)
        if constexpr (std::is_base_of_v<Component, T>)
            if (type == &typeid(T))
                return static_cast<T*>(c);
        auto hash =
            static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
        for (size_t i = 0; i < detail::kCastSlots; ++i) {
            detail::CastSlot& s = slots[(hash + i) % detail::kCastSlots];
            if (s.type == type)
                return s.offset == detail::kNotA
                           ? nullptr
                           : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
            if (!s.type) {
                T* t = dynamic_cast<T*>(c);
                s = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kNotA};
                return t;
            }
        }
        // more classes than slots: the plain cast
        return dynamic_cast<T*>(c);
    }
}

} // namespace engine

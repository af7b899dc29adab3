// Where a component that is reached through a static ("the manager of this scene") keeps itself: the
// last one made of its type, read as null once that one is destroyed.
#pragma once

#include "engine/core/Ref.h"

namespace engine {

template <typename T> Ref<T>& LastInstance() {
    static Ref<T> slot;
    return slot;
}

} // namespace engine

// Where a component that is reached through a static ("the manager of this scene") keeps itself: the
// last one made of its type, read as null once that one is destroyed.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <typename T> Ref<T>& LastInstance() {
    static Ref<T> slot;
    return slot;
}

// The kept one, else the first of its type in the loaded scenes (inactive ones included), kept from then on.
template <typename T> T* KeptOrFound() {
    auto& slot = LastInstance<T>();
    if (!slot)
        slot = SceneObject::FindObjectOfType<T>(true);
    return slot.get();
}

} // namespace engine

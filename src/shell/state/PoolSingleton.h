// One instance of the derived class, made with its parameterless constructor on first use.
#pragma once

#include "engine/core/Engine.h"

namespace vr {

template <typename T> class PoolSingleton {
public:
    static T& Instance() { return engine::Engine::Current().Service<T>(); }

protected:
    PoolSingleton() = default;
};

} // namespace vr

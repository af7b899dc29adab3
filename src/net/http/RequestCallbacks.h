// The callbacks of a server call. They carry their owner the way the runtime's delegates do: made with a
// screen as owner ({this, [this](const User& u) {...}}), they are dropped once the screen is destroyed, and
// a call whose caller is gone ends without calling back. A callback passed as none is skipped.
#pragma once

#include "engine/core/Delegate.h"

#include <string>
#include <utility>

namespace vr {

// The failure's message text: the server's "msg" for an error code, else one of the request layer's texts.
using OnRequestFailDelegate = engine::Delegate<void(const std::string& message)>;
template <typename T> using OnRequestSuccessDelegate = engine::Delegate<void(const T& body)>;

// Runs a caller's callback unless none was passed or its owner is gone.
template <typename D, typename... A> void Deliver(const D& callback, A&&... args) {
    if (callback.IsAlive())
        callback(std::forward<A>(args)...);
}

} // namespace vr

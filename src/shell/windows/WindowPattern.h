// How the app's windows open, and where the start scene's windows stand.
#pragma once

#include "engine/binding/ApplicationContext.h"
#include "engine/binding/ViewLocator.h"
#include "engine/core/Log.h"

#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace vr {

// Loads the window at the path through the app's view locator into the container (the global window
// manager when null), lets the opener hand it its actions, then creates and shows it. Null, with an
// error line, when it cannot be loaded.
template <typename W>
W* ShowLocatedWindow(engine::WindowContainer* container, const std::string& path,
                     const std::function<void(W&)>& setup) {
    auto locator = engine::ApplicationContext::Global().services().Resolve<engine::ViewLocator>();
    W* window = locator ? locator->LoadWindow<W>(container, path) : nullptr;
    if (!window) {
        engine::Log::Error("[Window]: cannot show " + path);
        return nullptr;
    }
    setup(*window);
    window->Create();
    window->Show();
    return window;
}

// Keeps a window at the main camera's height while it stands in the world; a window on a screen canvas
// follows the screen instead.
void KeepAtCameraHeight(engine::Component& window);

} // namespace vr

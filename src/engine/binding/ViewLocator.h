// Loads window templates by resource path into a container (the global window manager by default).
#pragma once

#include "engine/binding/Window.h"
#include "engine/binding/WindowContainer.h"

#include <string>

namespace engine {

class ViewLocator {
public:
    virtual ~ViewLocator() = default;
    // A new window from the template at the path, placed in the container; null (with one log line)
    // when there is no global window manager, no such template, or the template holds no window.
    virtual Window* LoadWindow(WindowContainer* container, const std::string& path) = 0;

    template <typename T> T* LoadWindow(WindowContainer* container, const std::string& path) {
        Window* w = LoadWindow(container, path);
        T* typed = dynamic_cast<T*>(w);
        if (w && !typed)
            DestroyImmediate(w->sceneObject());
        return typed;
    }
};

// The locator that reads the app's resources.
class ResourcesViewLocator final : public ViewLocator {
public:
    Window* LoadWindow(WindowContainer* container, const std::string& path) override;
    using ViewLocator::LoadWindow;
};

} // namespace engine

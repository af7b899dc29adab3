// Where windows live: a container object, and the scene's global window manager that is the default
// container (a scene without one cannot load windows).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Window;

class WindowContainer : public Component {
public:
    // The windows under this container, bottom first.
    std::vector<Window*> windows() const;
    Window* Top() const;
};

class GlobalWindowManager final : public WindowContainer {
public:
    static constexpr const char* kNotFound = "Not found the GlobalWindowManager.";
    // The active scene's manager, or null when there is none.
    static GlobalWindowManager* Find();
};

} // namespace engine

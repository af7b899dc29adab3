// The scene's binding of a hand controller button: the button watcher beside it reports the menu button,
// whose press does what a click on the picture does (shows or hides the menu of the moment).
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class HandMenuButton final : public engine::Component {
public:
    void Start() override;
    static void Describe(engine::TypeBuilder<HandMenuButton>&) {}
};

} // namespace vr

// Pointer enter, exit and click on an object as plain callbacks, for rows and cards inside scrolling
// lists: it takes no drags, so a drag that starts on it still scrolls the list.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

#include <functional>

namespace vr {

class PointerHover final : public engine::Component,
                           public engine::PointerEnterHandler,
                           public engine::PointerExitHandler,
                           public engine::PointerClickHandler {
public:
    // The object's hover, made when it has none.
    static PointerHover* Get(engine::SceneObject* object);

    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void()> onClick;

    static void Describe(engine::TypeBuilder<PointerHover>&) {}

    void OnPointerEnter(const engine::PointerEvent&) override {
        if (onEnter)
            onEnter();
    }
    void OnPointerExit(const engine::PointerEvent&) override {
        if (onExit)
            onExit();
    }
    void OnPointerClick(const engine::PointerEvent&) override {
        if (onClick)
            onClick();
    }
};

} // namespace vr

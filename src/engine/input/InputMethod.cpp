/*
 * Keeps the input method's composition text, mode and cursor as a service of the current engine,
 * so the static accessors need an engine to be current.
 */
#include "engine/input/InputMethod.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct InputMethodState {
    std::string composition;
    ImeCompositionMode mode{ImeCompositionMode::Auto};
    Vec2 cursor;
};
InputMethodState& State() {
    return Engine::Current().Service<InputMethodState>();
}
} // namespace

// Returns a reference to the stored text, so a later SetCompositionString changes what it shows.
const std::string& InputMethod::compositionString() {
    return State().composition;
}
void InputMethod::SetCompositionString(std::string text) {
    State().composition = std::move(text);
}
ImeCompositionMode InputMethod::compositionMode() {
    return State().mode;
}
void InputMethod::SetCompositionMode(ImeCompositionMode mode) {
    State().mode = mode;
}
Vec2 InputMethod::compositionCursorPos() {
    return State().cursor;
}
void InputMethod::SetCompositionCursorPos(Vec2 position) {
    State().cursor = position;
}

} // namespace engine

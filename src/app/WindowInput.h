// Window events as the app's input: the mouse as the pointer (and through the event system onto the
// UI), keys as keys, and a resize as the screen's new size.
#pragma once

union SDL_Event;

namespace vr::app {

void FeedWindowEvent(const SDL_Event& event);

} // namespace vr::app

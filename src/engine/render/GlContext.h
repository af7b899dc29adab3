// Where the GL calls go: an EGL context on Mesa's surfaceless platform (no display needed; frames
// live in framebuffer objects), or an SDL2 window with a GLES 3 context whose events feed the input.
#pragma once

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

class GlContext {
public:
    virtual ~GlContext() = default;

    // Null, with the reason, when EGL or its surfaceless platform is missing.
    static std::unique_ptr<GlContext> Headless(std::string* error);
    // Null, with the reason, when no display or no GLES 3 context can be had.
    static std::unique_ptr<GlContext> Window(int width, int height, const std::string& title,
                                             std::string* error);

    virtual bool MakeCurrent() = 0;
    virtual bool isWindow() const { return false; }
    // Window only: the drawable's size in pixels, showing the back buffer, and its events.
    virtual void DrawableSize(int& width, int& height) const { width = height = 0; }
    virtual void Resize(int width, int height) {}
    virtual void Swap() {}
    // Handles every pending window event through the callback; false once the window was closed.
    virtual bool PollEvents(const std::function<void(const SDL_Event&)>& onEvent) { return true; }
};

} // namespace engine

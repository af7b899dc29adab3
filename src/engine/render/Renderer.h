// Draws the current engine's frames with OpenGL ES 3, headless (EGL surfaceless) or in a window
// (SDL2). Each frame, after LateUpdate: cameras by depth, each clearing its viewport or target
// texture and drawing the mesh displays and world-space canvases its culling mask holds, then its
// image effects; then the screen-space canvases by sorting order; then immediate draws. The picture
// stays readable (Screen::Capture) until the next frame that draws. One renderer at a time, on the main
// thread.
#pragma once

#include "engine/media/Texture2D.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

class Engine;

class Renderer final {
public:
    struct Options {
        bool window{false};
        std::string title{"vidro"};
    };
    // Null, with the reason, when no GL context can be had (no EGL device, no display for a window).
    static std::unique_ptr<Renderer> Create(const Options& options, std::string* error = nullptr);
    // The running renderer, or null.
    static Renderer* Current();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool isWindow() const;
    // Window events go to the callback; false once the window was closed. Headless: true.
    bool PumpWindow(const std::function<void(const SDL_Event&)>& onEvent);
    // The window's size in pixels (0 headless).
    void WindowSize(int& width, int& height) const;

    // The last frame drawn, rows from the top; null before the first one.
    std::shared_ptr<Texture2D> Capture();
    // Frames drawn, and GL draw calls of the last one (for benchmarks and tests). A frame that would draw
    // what the screen shows already is not drawn: the picture stays and nothing is presented.
    int64_t framesDrawn() const;
    int drawCalls() const;
    // Whether the frame that ran last drew (and presented) a new picture.
    bool drewLastFrame() const;
    // The next frame draws whatever it finds (the window was uncovered, say).
    void Invalidate();

    struct Impl;

private:
    friend class Graphics;
    Renderer();
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine

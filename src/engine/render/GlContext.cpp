/*
 * Opens a GLES 3 context, either through EGL with no surface at all or through an SDL window, and
 * hands it out already current. Both factories build an empty object and run its Open, which
 * acquires things in order and stops at the first failure; the destructor then releases just what
 * was reached, in reverse. After that the window kind also swaps buffers and passes on SDL's
 * events, while the headless kind keeps the base class's empty versions.
 */
#include "engine/render/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Mesa's software driver stays loaded until the process ends. Unloaded at exit, the memory its
// globals still point to would read as leaked to the sanitizer builds' leak check.
void KeepDriverLoaded() {
    static bool done = false;
    if (done)
        return;
    // Set before the attempt, so a machine with neither file is not searched again for the next
    // context.
    done = true;
    // The handle is dropped on purpose: RTLD_NODELETE keeps the library mapped even after EGL
    // closes its own reference. Finding neither file is no error here.
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE))
            return;
}

// eglGetError reports the calling thread's latest EGL call and resets the code, so this must run
// before any other EGL call.
std::string EglError(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%x)", unsigned(eglGetError()));
    return std::string(what) + buf;
}

class HeadlessContext final : public GlContext {
public:
    ~HeadlessContext() override {
        if (m_display != EGL_NO_DISPLAY) {
            // A context that is still current is only marked for deletion, so it is released
            // first.
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_context != EGL_NO_CONTEXT)
                eglDestroyContext(m_display, m_context);
            eglTerminate(m_display); // the driver's worker threads end here
        }
    }

    bool Open(std::string* error) {
        KeepDriverLoaded();
        // Asked without a display, EGL lists its client extensions, or returns null when it does
        // not support that query.
        const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!exts || !std::strstr(exts, "EGL_MESA_platform_surfaceless"))
            return Fail(error, "EGL has no surfaceless platform (Mesa's libgl1-mesa-dri)");
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay)
            return Fail(error, "EGL lacks eglGetPlatformDisplayEXT");
        m_display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) {
            // Tells the destructor that there is no initialised display to terminate.
            m_display = EGL_NO_DISPLAY;
            return Fail(error, EglError("no EGL device").c_str());
        }
        // eglCreateContext makes a context for the API bound to this thread, so the binding comes
        // first.
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return Fail(error, EglError("EGL cannot bind GLES").c_str());
        const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // count stays 0 when no config matches; the context is then made without one, which suits
        // a context that never gets a surface.
        eglChooseConfig(m_display, configAttrs, &config, 1, &count);
        const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        m_context =
            eglCreateContext(m_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttrs);
        if (m_context == EGL_NO_CONTEXT)
            return Fail(error, EglError("no GLES 3 context").c_str());
        if (!MakeCurrent())
            return Fail(error, EglError("the GLES context cannot be made current").c_str());
        return true;
    }

    bool MakeCurrent() override {
        return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    }

private:
    static bool Fail(std::string* error, const char* why) {
        if (error)
            *error = why;
        return false;
    }
    EGLDisplay m_display{EGL_NO_DISPLAY};
    EGLContext m_context{EGL_NO_CONTEXT};
};

class WindowContext final : public GlContext {
public:
    ~WindowContext() override {
        // The context belongs to the window and the window to the video subsystem, hence this
        // order; each test covers an Open that stopped early.
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(int width, int height, const std::string& title, std::string* error) {
        // GLES through EGL on X11 too, the same driver path as headless
        KeepDriverLoaded();
        // Both hints are read while SDL starts up, so they precede SDL_InitSubSystem. Without the
        // second, SDL would turn SIGINT and SIGTERM into SDL_QUIT events.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fail(error, "no display for a window");
        m_started = true;
        // SDL picks the window's pixel format from these attributes, so they are set before the
        // window is created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!m_window)
            return Fail(error, "the window cannot be opened");
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            return Fail(error, "no GLES 3 context for the window");
        // The swap interval applies to the current context, which SDL_GL_CreateContext has just
        // made this one.
        SDL_GL_SetSwapInterval(0); // the host paces frames itself
        SDL_StartTextInput();      // typed text and input-method compositions come as text events
        return MakeCurrent();
    }

    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    bool isWindow() const override { return true; }
    void DrawableSize(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(m_window, &width, &height);
    }
    void Resize(int width, int height) override { SDL_SetWindowSize(m_window, width, height); }
    void Swap() override { SDL_GL_SwapWindow(m_window); }

    bool PollEvents(const std::function<void(const SDL_Event&)>& onEvent) override {
        SDL_Event e;
        // The quit event also reaches the callback, and the queue is still drained after it.
        // m_open is never set back, so later polls keep returning false.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                m_open = false;
            if (onEvent)
                onEvent(e);
        }
        return m_open;
    }

private:
    // SDL_GetError holds the latest failure, so this is called straight after the SDL call that
    // failed.
    bool Fail(std::string* error, const char* why) {
        if (error)
            *error = std::string(why) + ": " + SDL_GetError();
        return false;
    }
    bool m_started{false};
    bool m_open{true};
    SDL_Window* m_window{nullptr};
    SDL_GLContext m_context{nullptr};
};

} // namespace

std::unique_ptr<GlContext> GlContext::Headless(std::string* error) {
    auto c = std::make_unique<HeadlessContext>();
    // On failure the half-opened object is destroyed on return, which releases what it had
    // acquired.
    if (!c->Open(error))
        return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::Window(int width, int height, const std::string& title,
                                             std::string* error) {
    auto c = std::make_unique<WindowContext>();
    if (!c->Open(width, height, title, error))
        return nullptr;
    return c;
}

} // namespace engine

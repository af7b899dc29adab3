/*
 * Turns the scene into pictures in two steps per frame, hooked into the engine's Render and
 * EndOfFrame phases. The first digests what the scene would show and returns early if the screen
 * already shows it; otherwise it draws the cameras, then the screen-space canvases, then queued
 * immediate triangles into an off-screen target. The second draws late immediates, takes back
 * temporary pictures and copies the target to the window. Cameras with effects draw into
 * temporaries that pass from effect to effect. The Graphics functions, hand-rendered cameras and
 * read-back reach the same Impl state, where drawn, lost, drawing and invalid decide what may run
 * and whether the next frame draws.
 */
#include "engine/render/Renderer.h"

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderImpl.h"
#include "engine/ui/Canvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {
// The running renderer, not owned. Create sets it once Start has succeeded and the destructor
// clears it; the Graphics functions find their state through it.
Renderer* g_current = nullptr;

// A layer outside 0..31 is seen by no camera, and the range test also keeps the shift defined.
// Layer 5 tests the mask's bit of value 32.
bool Sees(const Camera& camera, int layer) {
    return layer >= 0 && layer < 32 && (uint32_t(camera.cullingMask) & (1u << uint32_t(layer))) != 0;
}

// The projection fits the pixels actually drawn (a target's viewport, or a temporary of its size).
Mat4 ViewProjection(const Camera& camera, int w, int h) {
    Mat4 projection = camera.projectionMatrix();
    // A plain perspective camera gets its aspect from the viewport, so 960 by 540 pixels give
    // 1.78. Explicit and orthographic projections are taken as they are. Callers make sure that h
    // is not 0.
    if (!camera.hasExplicitProjection() && !camera.orthographic)
        projection = Mat4::Perspective(camera.fieldOfView, float(w) / float(h), camera.nearClipPlane,
                                       camera.farClipPlane);
    return projection * camera.worldToCameraMatrix();
}

// a mesh this camera draws: switched on, on a layer it sees, with something to draw it with
bool DrawsMesh(const Camera& camera, const MeshDisplay& d) {
    return d.isActiveAndEnabled() && Sees(camera, d.sceneObject()->layer()) && d.material;
}

// ForWorldCanvases and SceneNeedsDepth share this test, so a camera that draws a world canvas with
// the depth test also has a depth buffer made ready for it.
bool IsWorldCanvasOf(const Canvas& cv, const Camera& camera) {
    return cv.isActiveAndEnabled() && cv.renderMode == CanvasMode::World && cv.isRootCanvas() &&
           Sees(camera, cv.sceneObject()->layer());
}

// The world-space canvases a camera sees, each with its pixels per world unit (for sharp glyphs).
template <typename F>
void ForWorldCanvases(std::vector<Canvas*> all, const Camera& camera, const Mat4& viewProjection, int w,
                      F&& each) {
    // The list came in by value, so the callback may cause Lists() to be refilled without
    // disturbing this loop.
    for (Canvas* cv : all) {
        if (!IsWorldCanvasOf(*cv, camera))
            continue;
        Vec3 at = cv->transform().position();
        Vec3 a = viewProjection.MultiplyPoint(at);
        // A point one unit to the camera's right shows how large a unit appears at the canvas. The
        // viewport is 2 wide in projected coordinates, so a step of 0.1 at 1920 pixels is 0.1 *
        // 1920 / 2 = 96 pixels per unit.
        Vec3 b = viewProjection.MultiplyPoint(at + camera.transform().right());
        float ppu = std::fabs(b.x - a.x) * float(w) / 2;
        // A canvas in the plane of the eye can give an infinite or undefined scale; 1 stands in
        // for it, so the canvas is still built with a finite density.
        each(*cv, std::isfinite(ppu) ? ppu : 1);
    }
}

// Gathers the enabled components of one kind in component order. The cast goes from Component
// sideways, so T need not derive from Component, as CameraListener does not.
template <typename T> std::vector<T*> Listeners(const Camera& camera) {
    std::vector<T*> out;
    for (Component* c : camera.sceneObject()->GetComponents<Component>())
        if (auto* l = dynamic_cast<T*>(c); l && c->isActiveAndEnabled())
            out.push_back(l);
    return out;
}
} // namespace

// Walks up to the root and puts each parent's matrix on the left, so a point goes through the
// child's own transform first. With a parent moved by (1, 0, 0) and a child by (0, 2, 0), the
// child's origin lands at (1, 2, 0).
Mat4 LocalToWorld(const Transform& t) {
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (Transform* p = t.parent())
        return LocalToWorld(*p) * local;
    return local;
}

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}

const Renderer::Impl::SceneLists& Renderer::Impl::Lists() {
    // The lists are kept only while a FrameScope is open. Outside one, nothing reports that the
    // scene changed, so each call looks it up again. A later refill replaces the vectors behind
    // the returned reference, so loops that may run app code copy them first.
    if (!lists.valid || !framing) {
        lists.cameras = Camera::allCameras();
        lists.meshes = SceneObject::FindObjectsOfType<MeshDisplay>();
        lists.canvases = SceneObject::FindObjectsOfType<Canvas>();
        lists.valid = framing;
    }
    return lists;
}

Renderer::~Renderer() {
    if (g_current == this)
        g_current = nullptr;
    // These callbacks hold a raw pointer to the Impl, so they go before the Impl does.
    Camera::renderNow() = nullptr;
    RenderTexture::readBack() = nullptr;
    // The engine may already be gone or replaced by another one, where the hook numbers would mean
    // nothing; they are removed only from the engine that gave them out.
    if (Engine::HasCurrent() && &Engine::Current() == m_impl->engine) {
        m_impl->engine->RemoveFrameHook(m_impl->renderHook);
        m_impl->engine->RemoveFrameHook(m_impl->endHook);
        Screen::SetCaptureSource(nullptr);
    }
}

Renderer::Impl::~Impl() {
    // Start can fail before there is a context, so the pointer is tested first. The context is
    // declared before the GL objects and therefore destroyed after them.
    if (context && context->MakeCurrent()) {
        // GL objects go while their context is current
        fullScreenQuad.reset();
        stream.reset();
        meshes.reset();
        cache.reset();
        programs.reset();
    }
}

Renderer* Renderer::Current() {
    return g_current;
}

// At most one renderer runs at a time. The caller owns the result; on failure it gets null, a
// reason in error if it passed one, and the half-started renderer is destroyed here.
std::unique_ptr<Renderer> Renderer::Create(const Options& options, std::string* error) {
    if (g_current) {
        if (error)
            *error = "a renderer already runs";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->m_impl->Start(options, error))
        return nullptr;
    g_current = r.get();
    // The Impl sits on the heap and does not move when the unique_ptr is returned, so the
    // callbacks below can keep its address.
    Impl* impl = r->m_impl.get();
    Camera::renderNow() = [impl](Camera& c) {
        if (!impl->lost && impl->drawn) {
            Impl::FrameScope scope(*impl);
            impl->RenderCamera(c);
            // A camera drawn by hand between frames changes a picture the digest knows nothing of,
            // so the next frame must draw. Inside DrawFrame the drawing is part of the frame
            // itself and asks for nothing more.
            impl->invalid = impl->invalid || !impl->drawing;
        }
    };
    // Gives null when the context is lost or cannot be made current, before the first drawn frame,
    // and for a texture that has no target.
    RenderTexture::readBack() =
        [impl](const std::shared_ptr<RenderTexture>& t) -> std::shared_ptr<Texture2D> {
        if (impl->lost || !impl->drawn || !impl->context->MakeCurrent())
            return nullptr;
        GpuTarget* target = impl->cache->Target(t);
        return target ? impl->ReadTarget(*target) : nullptr;
    };
    Screen::SetCaptureSource([raw = r.get()] { return raw->Capture(); });
    return r;
}

// The order matters: the context comes before any GL call, and the frame hooks come last, so a
// failed start leaves no hook that points at a destroyed Impl.
bool Renderer::Impl::Start(const Options& options, std::string* error) {
    engine = &Engine::Current();
    context = options.window ? GlContext::Window(Screen::width(), Screen::height(), options.title, error)
                             : GlContext::Headless(error);
    if (!context)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    programs = std::make_unique<GlPrograms>();
    if (!programs->ok()) {
        if (error)
            *error = "the GPU does not compile the renderer's shaders";
        return false;
    }
    // maxSize stays 0 if the query fails, and the floor of 64 still gives the cache a usable
    // limit.
    cache = std::make_unique<GpuCache>(std::max(maxSize, 64));
    meshes = std::make_unique<MeshCache>();
    stream = std::make_unique<VertexArray>();
    fullScreenQuad = std::make_unique<VertexArray>();
    // Positions are already in clip space, so -1..1 fills whatever viewport is bound. Texture v is
    // 0 at the bottom, matching GL's row order, and the white vertex colours change nothing.
    fullScreenQuad->Upload({{-1, -1, 0, 0, 0, 255, 255, 255, 255},
                            {-1, 1, 0, 0, 1, 255, 255, 255, 255},
                            {1, 1, 0, 1, 1, 255, 255, 255, 255},
                            {1, -1, 0, 1, 0, 255, 255, 255, 255}},
                           {0, 1, 2, 0, 2, 3}, false);
    if (options.window) {
        float ddpi = 0;
        // SDL answers 0 on success; without a usable value Screen keeps the density it had.
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            Screen::SetDpi(ddpi);
    }
    renderHook = engine->AddFrameHook(FramePhase::Render, [this] { DrawFrame(); });
    endHook = engine->AddFrameHook(FramePhase::EndOfFrame, [this] { FinishFrame(); });
    return true;
}

bool Renderer::isWindow() const {
    return m_impl->context->isWindow();
}

bool Renderer::PumpWindow(const std::function<void(const SDL_Event&)>& onEvent) {
    return m_impl->context->PollEvents(onEvent);
}

void Renderer::WindowSize(int& width, int& height) const {
    m_impl->context->DrawableSize(width, height);
}

// Counts finished drawing passes. Skipped frames do not count, and the ages of temporary pictures
// are measured in this number.
int64_t Renderer::framesDrawn() const {
    return m_impl->frames;
}
// Reset when a frame starts drawing, so after a skipped frame it still tells of the last drawn
// one, along with blits made since.
int Renderer::drawCalls() const {
    return m_impl->drawCalls;
}
bool Renderer::drewLastFrame() const {
    return m_impl->drewThisFrame;
}
// Makes the next DrawFrame draw even when its digest equals the one shown.
void Renderer::Invalidate() {
    m_impl->invalid = true;
}

// Reads the off-screen target, not the window, so the shot has the size of the screen at the last
// frame whatever the window's own size is.
std::shared_ptr<Texture2D> Renderer::Capture() {
    Impl& im = *m_impl;
    if (!im.drawn || im.lost || !im.context->MakeCurrent())
        return nullptr;
    GpuTarget& screen = im.ScreenTarget();
    if (!screen.framebuffer)
        return nullptr;
    auto shot = im.ReadTarget(screen);
    shot->name = "screen";
    return shot;
}

std::shared_ptr<Texture2D> Renderer::Impl::ReadTarget(const GpuTarget& target) {
    auto shot = Texture2D::Create(target.width, target.height);
    // Four bytes a pixel make each row a multiple of 4, so the pack alignment set below adds no
    // padding and the rows lie end to end.
    std::vector<uint8_t> rows(size_t(target.width) * size_t(target.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom row up
    const size_t row = size_t(target.width) * 4;
    // Row y of the picture comes from GL row height - 1 - y: with three rows, 0 takes 2, 1 takes 1
    // and 2 takes 0.
    for (int y = 0; y < target.height; ++y)
        std::memcpy(shot->pixels().data() + size_t(y) * row,
                    rows.data() + size_t(target.height - 1 - y) * row, row);
    shot->Apply();
    return shot;
}

// The size is the one DrawFrame last read from Screen, so drawing between frames goes to the same
// target as the frame did. Before that both sizes are 0, and one pixel is asked for instead.
GpuTarget& Renderer::Impl::ScreenTarget() {
    return cache->Screen(std::max(screenWidth, 1), std::max(screenHeight, 1));
}

// The scissor gets the viewport's rectangle but is not switched on here: callers enable it around
// a clear, which ignores the viewport. boundTarget is what ReadyDepthStencil later clears.
void Renderer::Impl::BindTarget(GpuTarget* target, int x, int y, int w, int h) {
    boundTarget = target ? target : &ScreenTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, boundTarget->framebuffer);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

namespace {
// The texture's contents are not digested. Cameras that draw into it are in the digest themselves,
// and a blit or hand-drawn camera between frames sets invalid.
void DigestTexture(FrameDigest& d, const RenderTexture* t) {
    d.Add(t);
    if (t) {
        d.Add(t->width());
        d.Add(t->height());
        d.Add(t->depth());
        d.Add(int(t->filterMode));
    }
}
} // namespace

// Feeds in everything in a fixed order, which counts, as each word is mixed into the ones before.
// Canvases are built on the way, and DrawFrame reuses those builds. It also collects the video
// pictures that come next.
uint64_t Renderer::Impl::DigestFrame() {
    nextPictures.clear();
    FrameDigest d;
    d.Add(screenWidth);
    d.Add(screenHeight);
    // Works on a copy, because the keys asked for below come from app code.
    for (Camera* c : std::vector<Camera*>(Lists().cameras)) {
        d.Add(c);
        for (Component* l : c->sceneObject()->GetComponents<Component>()) {
            if (!l->isActiveAndEnabled())
                continue;
            // A listener without a key adds the frame count instead. A frame digested at count 7
            // leaves it at 8 once drawn, so the next digest differs and draws again.
            if (auto* effect = dynamic_cast<ImageEffect*>(l)) {
                d.Add(effect);
                d.Add(effect->pictureKey());
            } else if (auto* listener = dynamic_cast<CameraListener*>(l)) {
                // a listener may change anything right before the camera draws, unless it says what
                if (listener->HasPictureKey())
                    d.Add(listener->pictureKey());
                else
                    d.Add(frames);
            }
        }
        DigestTexture(d, c->targetTexture.get());
        d.Add(c->rect);
        d.Add(int(c->clearFlags));
        d.Add(c->backgroundColor);
        d.Add(c->cullingMask);
        d.Add(c->fieldOfView);
        d.Add(c->nearClipPlane);
        d.Add(c->farClipPlane);
        d.Add(c->orthographic);
        d.Add(c->orthographicSize);
        d.Add(c->projectionMatrix());
        d.Add(c->worldToCameraMatrix());
        Rect r = c->pixelRect();
        int w = c->targetTexture ? c->targetTexture->width() : screenWidth;
        int h = c->targetTexture ? c->targetTexture->height() : screenHeight;
        // The edges are rounded, not the width, as in RenderCamera. Where one viewport ends at
        // 50.5 and its neighbour starts there, both round to 51, leaving neither gap nor overlap.
        int x0 = std::clamp(int(std::lround(r.x)), 0, w), x1 = std::clamp(int(std::lround(r.xMax())), 0, w);
        int y0 = std::clamp(int(std::lround(r.y)), 0, h), y1 = std::clamp(int(std::lround(r.yMax())), 0, h);
        // A viewport without pixels shows no scene, and skipping it also keeps a height of 0 out
        // of the aspect ratio.
        if (x1 > x0 && y1 > y0)
            DigestScene(d, *c, x1 - x0, y1 - y0);
    }
    // The test is the one DrawFrame uses to choose its canvases and must stay the same, or a
    // canvas could change without the frame being drawn again. The sorting order goes in because
    // it decides what covers what.
    for (Canvas* cv : std::vector<Canvas*>(Lists().canvases))
        if (cv->isActiveAndEnabled() && cv->rootCanvas()->renderMode != CanvasMode::World &&
            (cv->isRootCanvas() || cv->overrideSorting)) {
            d.Add(cv->effectiveSortingOrder());
            DigestCanvas(d, *cv, 1, false);
        }
    return d.value;
}

void Renderer::Impl::DigestScene(FrameDigest& d, Camera& camera, int w, int h) {
    for (MeshDisplay* m : std::vector<MeshDisplay*>(Lists().meshes)) {
        if (!DrawsMesh(camera, *m))
            continue;
        const Material& mat = *m->material;
        d.Add(m);
        d.Add(m->mesh.get());
        d.Add(m->mesh ? m->mesh->version() : 0);
        d.Add(m->doubleSided);
        // The world matrix includes the parents, so moving any of them changes the digest too.
        d.Add(LocalToWorld(m->transform()));
        d.Add(mat.color);
        d.Add(mat.mainTextureScale);
        d.Add(mat.mainTextureOffset);
        d.Add(int(mat.wrap));
        d.Add(mat.clipRect);
        // a video frame by its serial: a pool may hand the same object round again with a new picture
        d.Add(mat.videoFrame.get());
        d.Add(mat.videoFrame ? mat.videoFrame->serial : 0);
        // Pictures still to come do not alter this frame, so they stay out of the digest and are
        // only gathered for uploading.
        for (const auto& next : {mat.nextVideoFrame, mat.laterVideoFrame})
            if (next)
                nextPictures.push_back(next);
        DigestTexture(d, mat.renderTexture.get());
        d.Add(mat.mainTexture.get());
        // Version and filter mode share one number: version 3 with filter mode 1 gives 13. They
        // stay apart as long as filter modes are below 4.
        d.Add(mat.mainTexture ? mat.mainTexture->version() * 4 + uint64_t(mat.mainTexture->filterMode) : 0);
    }
    ForWorldCanvases(Lists().canvases, camera, ViewProjection(camera, w, h), w,
                     [&](Canvas& cv, float ppu) { DigestCanvas(d, cv, ppu, true); });
}

void Renderer::Impl::DrawFrame() {
    drewThisFrame = false;
    if (lost)
        return;
    screenWidth = Screen::width();
    screenHeight = Screen::height();
    if (screenWidth <= 0 || screenHeight <= 0)
        return;
    // Lives until the function returns: the lists and canvas builds made by the digest serve the
    // drawing below and are forgotten afterwards.
    FrameScope scope(*this);
    // Nothing the picture shows changed: the screen keeps it, and nothing is drawn or presented.
    uint64_t digest = DigestFrame();
    // Four things must hold to skip: a frame was drawn before, nothing drew outside the frame, no
    // immediates wait, and the digest is the one on screen.
    if (drawn && !invalid && immediates.empty() && digest == shownDigest) {
        // The next pictures still go to the GPU meanwhile: started only once due, one would miss its
        // frame (the first picture after an open stays alone on screen until the second comes).
        if (!nextPictures.empty() && context->MakeCurrent())
            for (auto& next : nextPictures)
                cache->Prefetch(next);
        nextPictures.clear();
        return;
    }
    nextPictures.clear();
    if (!context->MakeCurrent()) {
        // Nothing here sets this back, so later frames, blits and captures return early.
        lost = true;
        Log::Error("[Render]: the GL context is lost; nothing more is drawn");
        return;
    }
    // Taken before listeners and effects run. What they change in the digested scene gives another
    // digest next time, and so another drawn frame.
    shownDigest = digest;
    cache->HoldUploads(); // until the frame is finished
    // immediate draws show on this frame only: the next one draws without them
    invalid = !immediates.empty();
    drewThisFrame = true;
    // Lets Blit and hand-rendered cameras know that they run inside the frame and need not ask for
    // another.
    drawing = true;
    drawCalls = 0;
    if (context->isWindow()) {
        // the app turned the screen: the window follows
        int w = 0, h = 0;
        context->DrawableSize(w, h);
        if (w != screenWidth || h != screenHeight)
            context->Resize(screenWidth, screenHeight);
    }
    GpuTarget& screen = ScreenTarget();
    if (!screen.framebuffer) {
        drawing = false;
        return;
    }
    // A copy, since the listeners called in the loop below make Lists() look up the scene again.
    std::vector<Camera*> cameras = Lists().cameras;
    // the screen starts black, unless the first camera clears all of it anyway
    const Camera* first = cameras.empty() ? nullptr : cameras.front();
    bool covered =
        first && !first->targetTexture && first->rect == Rect{0, 0, 1, 1} &&
        (first->clearFlags == CameraClearFlags::SolidColor || first->clearFlags == CameraClearFlags::Skybox);
    BindTarget(&screen, 0, 0, screen.width, screen.height);
    // A clear obeys the scissor and the write masks left by earlier draws, so the scissor goes off
    // and the masks are opened before it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!covered) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        screen.depthStale = false;
    }
    // Set before the cameras run, because blits and cameras rendered by their listeners and
    // effects are refused until it is true.
    drawn = true;

    for (Camera* c : cameras) {
        // A listener may destroy the camera as well as disable it. The Ref notices, so both are
        // checked before drawing.
        Ref<Camera> keep(c);
        for (CameraListener* l : Listeners<CameraListener>(*c))
            RunAppCode([&] { l->OnPreCull(*c); });
        if (keep && keep->isActiveAndEnabled())
            RenderCamera(*keep);
    }

    // screen-space canvases, and nested ones that sort on their own, by sorting order
    std::vector<Canvas*> canvases;
    for (Canvas* cv : Lists().canvases)
        if (cv->isActiveAndEnabled() && cv->rootCanvas()->renderMode != CanvasMode::World &&
            (cv->isRootCanvas() || cv->overrideSorting))
            canvases.push_back(cv);
    // Lower orders draw first and end up beneath; the stable sort leaves canvases of equal order
    // as they were listed.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    // Maps pixels from the bottom-left corner to clip space: on a screen 1920 wide, x = 960 lands
    // at 0. The deep z range keeps canvas elements moved in depth from being cut off.
    Mat4 pixels = Mat4::Ortho(0, float(screenWidth), 0, float(screenHeight), -100000, 100000);
    for (Canvas* cv : canvases) {
        BindTarget(&screen, 0, 0, screenWidth, screenHeight);
        DrawCanvas(*cv, pixels, 1, false);
    }
    FlushImmediates();
    ++frames;
    drawing = false;
}

// Runs after skipped frames as well, since immediates may have been queued after the Render phase
// and the uploads must be let go again on every path.
void Renderer::Impl::FinishFrame() {
    if (lost || !drawn) {
        cache->ResumeUploads();
        return;
    }
    cache->HoldUploads();
    // Setting drewThisFrame also makes the presenting step below show them, even if DrawFrame
    // itself skipped.
    if (!immediates.empty())
        drewThisFrame = invalid = true; // drawn after the frame's pass: the next frame draws again
    FlushImmediates();
    // Temporaries that were not released return to the pool here, so a user must not hold on to
    // one past its frame. One last used at count 100 is dropped once the count reaches 161.
    for (auto& t : temporaries)
        t.inUse = false;
    // temporaries unused for a while are let go
    std::erase_if(temporaries, [this](const Temporary& t) { return frames - t.lastUsed > 60; });
    if (cache->TakeStandIns())
        invalid = true; // a picture still on its way is drawn once it is there
    cache->EndFrame(drewThisFrame);
    meshes->EndFrame();
    if (context->isWindow() && drewThisFrame) {
        GpuTarget& screen = ScreenTarget();
        int w = 0, h = 0;
        // The window may differ in size from the screen target, so the copy stretches with linear
        // filtering. The scissor goes off because it would cut both the clear and the copy.
        context->DrawableSize(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        cache->ResumeUploads(); // a swap may wait for the display
        context->Swap();
    } else if (drewThisFrame) {
        glFlush(); // the frame goes to the GPU now, as a swap sends it, not with the next frame's draws
    }
    cache->ResumeUploads();
    GLenum err = glGetError();
    if (err == 0x0507 /* GL_CONTEXT_LOST */) {
        lost = true;
        Log::Error("[Render]: the GL context is lost; nothing more is drawn");
    }
}

// Draws the camera straight into its target, or with effects into a temporary of the viewport's
// size that is copied into place at the end. Both DrawFrame and hand rendering come through here.
void Renderer::Impl::RenderCamera(Camera& camera) {
    GpuTarget* target = nullptr;
    if (camera.targetTexture) {
        target = cache->Target(camera.targetTexture);
        if (!target)
            return; // an empty or oversized target: nothing to draw into
    } else {
        target = &ScreenTarget();
    }
    Rect r = camera.pixelRect();
    int x0 = std::clamp(int(std::lround(r.x)), 0, target->width);
    int y0 = std::clamp(int(std::lround(r.y)), 0, target->height);
    int x1 = std::clamp(int(std::lround(r.xMax())), 0, target->width);
    int y1 = std::clamp(int(std::lround(r.yMax())), 0, target->height);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    // Effects and listeners are app code and may destroy the camera; the Ref is checked after
    // them.
    Ref<Camera> keep(&camera);
    auto effects = Listeners<ImageEffect>(camera);
    if (effects.empty()) {
        DrawScene(camera, *target, x0, y0, w, h);
    } else {
        // Only this first picture needs depth, as the scene is drawn into it; the effects'
        // destinations are plain colour.
        auto source = Graphics::GetTemporary(w, h, 24);
        GpuTarget* src = cache->Target(source);
        if (!src)
            return;
        DrawScene(camera, *src, 0, 0, w, h);
        for (ImageEffect* e : effects) {
            auto destination = Graphics::GetTemporary(w, h, 0);
            // Each destination becomes the next source. With three effects the scene is in T1, the
            // first writes T2 and the second T3; the third may get T2 again, released by then, but
            // not T1, which has depth.
            RunAppCode([&] { e->OnRenderImage(source, destination); });
            Graphics::ReleaseTemporary(source);
            source = destination;
            // The temporary still held here goes back to the pool in FinishFrame.
            if (!keep)
                return;
        }
        if (GpuTarget* result = cache->Target(source))
            BlitTexture(result->color, w, h, target, x0, y0, w, h, nullptr, 0);
        Graphics::ReleaseTemporary(source);
    }
    if (keep)
        for (CameraListener* l : Listeners<CameraListener>(*keep))
            RunAppCode([&] { l->OnPostRender(*keep); });
}

void Renderer::Impl::DrawScene(Camera& camera, GpuTarget& target, int x, int y, int w, int h) {
    BindTarget(&target, x, y, w, h);
    // a clear of part of a target stays inside its viewport
    bool whole = x == 0 && y == 0 && w == target.width && h == target.height;
    // The viewport does not limit a clear, but the scissor does; without it a split-screen camera
    // would wipe its neighbour's part.
    if (whole)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool depth = SceneNeedsDepth(camera);
    GLbitfield depthBits = depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0;
    // The stale mark comes off only when the whole target is cleared. After a partial clear it
    // stays, and ReadyDepthStencil then clears all of it before the first tested draw.
    if (!depth)
        target.depthStale = true; // what the camera would clear, nobody reads
    else if (camera.clearFlags != CameraClearFlags::Nothing && whole)
        target.depthStale = false;
    Cover cover;
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
        Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        cover = CoveringMesh(camera, w, h);
        // With a covering mesh the colour clear is left to DrawMeshes, which does it late or not
        // at all. With no depth needed either, nothing is cleared here.
        if (!cover.mesh || depthBits)
            glClear((cover.mesh ? 0 : GL_COLOR_BUFFER_BIT) | depthBits);
        break;
    }
    case CameraClearFlags::Depth:
        if (depthBits)
            glClear(depthBits);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    Mat4 viewProjection = ViewProjection(camera, w, h);
    DrawMeshes(camera, viewProjection, depth, cover, whole);
    ForWorldCanvases(Lists().canvases, camera, viewProjection, w, [&](Canvas& cv, float ppu) {
        BindTarget(&target, x, y, w, h);
        DrawCanvas(cv, viewProjection, ppu, true);
    });
}

Renderer::Impl::Cover Renderer::Impl::CoveringMesh(const Camera& camera, int w, int h) {
    // The distances and rays below assume a perspective view made from the field of view, so other
    // projections have no cover.
    if (camera.orthographic || camera.hasExplicitProjection() || w <= 0 || h <= 0)
        return {};
    // how far the corners of the near plane are from the eye
    float t = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad), aspect = float(w) / float(h);
    // The corner is further away than the near distance itself: at 90 degrees, aspect 1 and near
    // 0.1, t is 1 and the corner is 0.1 * sqrt(3) = 0.173 from the eye.
    float nearCorner = camera.nearClipPlane * std::sqrt(1 + t * t * (1 + aspect * aspect));
    for (MeshDisplay* d : Lists().meshes) {
        float inner = 0, outer = 0;
        if (!DrawsMesh(camera, *d) || !d->material->videoFrame || !d->mesh ||
            !d->mesh->Encloses(inner, outer))
            continue;
        // in the eye's space, turned, moved and scaled alike on every axis (else not taken)
        Mat4 m = camera.worldToCameraMatrix() * LocalToWorld(d->transform());
        Vec3 ax{m(0, 0), m(1, 0), m(2, 0)}, ay{m(0, 1), m(1, 1), m(2, 1)}, az{m(0, 2), m(1, 2), m(2, 2)};
        // The tolerance grows with the squared scale: at scale 10, s2 is 100 and lengths and
        // angles may be off by 0.01. Equal lengths and right angles mean the sphere is still a
        // sphere.
        float s2 = Vec3::Dot(ax, ax), tolerance = 1e-4f * s2;
        if (!(s2 > 0) || std::fabs(Vec3::Dot(ay, ay) - s2) > tolerance ||
            std::fabs(Vec3::Dot(az, az) - s2) > tolerance || std::fabs(Vec3::Dot(ax, ay)) > tolerance ||
            std::fabs(Vec3::Dot(ax, az)) > tolerance || std::fabs(Vec3::Dot(ay, az)) > tolerance)
            continue;
        // the eye's space is mirrored (it looks down -z); a sphere mirrored itself turns its inside away
        // and is culled
        if (!d->doubleSided && Vec3::Dot(Vec3::Cross(ax, ay), az) >= 0)
            continue;
        float s = std::sqrt(s2), centre = Vec3{m(0, 3), m(1, 3), m(2, 3)}.Length();
        // The near plane's corners must lie inside the inner radius and the sphere's far side
        // before the far plane. With inner and outer 10, scale 1, centre 2 away and a corner at
        // 0.173, that is 2.173 < 10 and 12 < far. Written as a negation, it also refuses values
        // that are not numbers.
        if (!(centre + nearCorner < inner * s && centre + outer * s < camera.farClipPlane))
            continue;
        Cover c;
        c.mesh = d;
        // an eye this close to the centre sees each direction where the centre does (well under a
        // hundredth of a pixel apart)
        if (d->mesh->MapsDirectionsAsSphere() && centre < 1e-5f * outer * s) {
            // the eye's ray through a point of the view, (x t aspect, y t, -1), taken back to the sphere's
            // space by the transpose (its scale changes no direction)
            auto back = [&](Vec3 e) { return Vec3{Vec3::Dot(ax, e), Vec3::Dot(ay, e), Vec3::Dot(az, e)}; };
            c.centred = true;
            // A viewport point (x, y) in -1..1 has the ray ray0 + x * rayX + y * rayY. At 90
            // degrees and 16:9 the middle of the right edge is (1.78, 0, -1) in the eye's space
            // before it is turned back.
            c.ray0 = back({0, 0, -1});
            c.rayX = back({t * aspect, 0, 0});
            c.rayY = back({0, t, 0});
        }
        return c;
    }
    return {};
}

// Answers yes in any case it cannot rule out: a needless yes costs a clear and a test, while a
// wrong no would show surfaces in the wrong order.
bool Renderer::Impl::SceneNeedsDepth(const Camera& camera) {
    // with nothing cleared, the depth of what is on the target already counts (a listener draws nothing
    // that tests depth; cameras it renders are judged on their own)
    if (camera.clearFlags == CameraClearFlags::Nothing)
        return true;
    // The second drawn mesh already settles it, as two may cover each other. A lone mesh is asked
    // with its culling in mind, since hidden back faces cannot overlap the front ones.
    int meshes = 0;
    for (MeshDisplay* d : Lists().meshes)
        if (DrawsMesh(camera, *d) && (++meshes > 1 || !d->mesh || d->mesh->MayOverlapItself(!d->doubleSided)))
            return true;
    for (const Canvas* cv : Lists().canvases)
        if (IsWorldCanvasOf(*cv, camera))
            return true;
    // a camera after it that clears nothing draws against this one's depth
    for (const Camera* c : Lists().cameras)
        if (c != &camera && c->clearFlags == CameraClearFlags::Nothing &&
            c->targetTexture == camera.targetTexture)
            return true;
    return false;
}

// Pays for a clear that DrawScene left out, once something does test depth or stencil. It clears
// the whole target, because the stale mark stands for all of it, and leaves the scissor off.
void Renderer::Impl::ReadyDepthStencil() {
    if (!boundTarget || !boundTarget->depthStale)
        return;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    boundTarget->depthStale = false;
}

void Renderer::Impl::DrawMeshes(Camera& camera, const Mat4& viewProjection, bool depth, const Cover& cover,
                                bool whole) {
    // the camera's colour clear, left to the mesh that fills its view: done before anything else draws
    bool clearPending = cover.mesh != nullptr;
    // Runs at most once, as the exchange drops the flag. It uses the clear colour DrawScene set
    // and, for a partial viewport, the scissor rectangle from BindTarget.
    auto clearNow = [&] {
        if (!std::exchange(clearPending, false))
            return;
        if (!whole)
            glEnable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    if (depth) {
        ReadyDepthStencil();
        glEnable(GL_DEPTH_TEST);
    } else {
        // With the test off GL writes no depth either, so the target's depth stays stale and
        // marked so.
        glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Alpha is added up separately so the target keeps a proper coverage: 0.5 drawn over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (MeshDisplay* d : std::vector<MeshDisplay*>(Lists().meshes)) {
        if (!DrawsMesh(camera, *d))
            continue;
        const Material& m = *d->material;
        GlPrograms::UnlitState st;
        st.tint = m.color;
        st.uvTransform = {m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                          m.mainTextureOffset.y};
        st.wrapBlack = m.wrap == TextureWrap::Black;
        st.clip = {m.clipRect.x, m.clipRect.y, m.clipRect.xMax(), m.clipRect.yMax()};
        std::array<GLuint, 3> textures{0, 0, 0};
        const GpuVideo* v = cache->Video(m.videoFrame, d->material);
        // after the picture due now, which would otherwise find both upload slots taken by those ahead
        cache->Prefetch(m.nextVideoFrame);
        cache->Prefetch(m.laterVideoFrame);
        // The sources are tried in turn: video frame, render texture, main texture. One that is
        // not available falls through to the next, and a material with no picture at all draws its
        // tint.
        if (v) {
            st.mode = v->i420 ? SampleMode::I420 : SampleMode::Rgba;
            st.matrix = v->matrix;
            st.fullRange = v->fullRange;
            st.tenBit = v->format == VideoFrame::Format::I420P10;
            st.flipV = true; // frames keep their rows from the top
            textures = v->planes;
        } else if (GpuTarget* t = cache->Target(m.renderTexture)) {
            st.mode = SampleMode::Rgba;
            textures[0] = t->color;
        } else if (GLuint id = cache->Texture(m.mainTexture)) {
            st.mode = SampleMode::Rgba;
            textures[0] = id;
        } else if (m.videoFrame || m.renderTexture || m.mainTexture) {
            continue; // a picture that cannot be shown draws nothing rather than a bare tint
        }
        // a video sphere alone in the view, seen from its centre, as one triangle over the viewport
        bool opaque = st.mode == SampleMode::I420 && m.color.a >= 1;
        // Without depth this mesh is the only one the camera draws, so a triangle that leaves out
        // the sphere's real depth changes nothing. The other conditions make sure it would fill
        // the view with opaque pixels.
        st.rays = d == cover.mesh && cover.centred && opaque && !depth;
        const VertexArray* va = st.rays ? nullptr : meshes->Bind(d->mesh);
        if (!st.rays && (!va || va->indexCount() == 0))
            continue;
        // Wrapping belongs to the texture object, which other materials may share with another
        // setting, so it is set for each draw. Black clamps here and is handled through wrapBlack.
        GLint wrap = m.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, textures[size_t(i)]);
            if (textures[size_t(i)]) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            }
        }
        glActiveTexture(GL_TEXTURE0);
        st.mvp = viewProjection * LocalToWorld(d->transform());
        st.ray0 = cover.ray0;
        st.rayX = cover.rayX;
        st.rayY = cover.rayY;
        programs->UseUnlit(st);
        if (d->doubleSided || st.rays)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // a video frame under an opaque tint needs no blending
        if (opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        // Must come before clearNow: this draw replaces the clear. When another mesh draws first,
        // its own clearNow has already done the clearing.
        if (d == cover.mesh && opaque)
            clearPending = false; // it leaves no pixel of the view as it was
        clearNow();
        if (st.rays) {
            glBindVertexArray(0); // the triangle's corners come from the vertex numbers
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            va->Bind();
            glDrawElements(GL_TRIANGLES, GLsizei(va->indexCount()), GL_UNSIGNED_INT, nullptr);
        }
        ++drawCalls;
    }
    // Catches the case where nothing was drawn, such as a covering mesh whose picture cannot be
    // shown yet; the camera's background still appears.
    clearNow();
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void Renderer::Impl::BlitTexture(GLuint source, int sourceWidth, int sourceHeight, GpuTarget* target, int x,
                                 int y, int w, int h, const Material* material, int pass) {
    BindTarget(target, x, y, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Without blending the source replaces what is there, alpha included.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Looked up at the first blit and kept from then on.
    static const auto copy = Shader::Find("Hidden/BlitCopy");
    const Shader* shader = material && material->shader ? material->shader.get() : copy.get();
    // A pass that cannot be used falls back to a plain copy, so a chain of effects still hands its
    // picture on.
    if (!programs->UseBlit(*shader, pass, material, sourceWidth, sourceHeight) &&
        !programs->UseBlit(*copy, 0, nullptr, sourceWidth, sourceHeight))
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    fullScreenQuad->Bind();
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++drawCalls;
}

// Called at the end of DrawFrame and again in FinishFrame for commands queued in between. It draws
// over whatever the screen target holds.
void Renderer::Impl::FlushImmediates() {
    if (immediates.empty())
        return;
    GpuTarget& screen = ScreenTarget();
    BindTarget(&screen, 0, 0, screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    std::vector<GpuVertex> verts;
    std::vector<uint32_t> indices;
    // The queue is emptied before anything is drawn, so no command is drawn twice.
    for (const ImmediateCommand& cmd : std::exchange(immediates, {})) {
        if (cmd.clearDepth) {
            glDepthMask(GL_TRUE);
            // Stale depth takes the full clear, which also readies the stencil and removes the
            // mark; otherwise clearing depth alone is enough.
            if (screen.depthStale)
                ReadyDepthStencil();
            else
                glClear(GL_DEPTH_BUFFER_BIT);
            continue;
        }
        verts.clear();
        indices.clear();
        for (Vec3 p : cmd.vertices)
            verts.push_back({p.x, p.y, p.z, 0, 0, 255, 255, 255, 255});
        auto n = uint32_t(verts.size());
        GLenum mode = GL_TRIANGLES;
        if (cmd.primitive == ImmediatePrimitive::Quads) {
            // Each quad becomes two triangles along its first diagonal: vertices 4 to 7 give 4, 5,
            // 6 and 4, 6, 7. Vertices left over are dropped, so six draw one quad.
            for (uint32_t q = 0; q + 3 < n; q += 4)
                indices.insert(indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
        } else {
            for (uint32_t i = 0; i < n; ++i)
                indices.push_back(i);
            if (cmd.primitive == ImmediatePrimitive::TriangleStrip)
                mode = GL_TRIANGLE_STRIP;
        }
        if (indices.empty())
            continue;
        GlPrograms::UnlitState st;
        Mat4 space = cmd.space == ImmediateSpace::Pixels
                         ? Mat4::Ortho(0, float(screen.width), 0, float(screen.height), -1, 1)
                         : Mat4::Ortho(0, 1, 0, 1, -1, 1);
        // The command's transform applies first and leads into the chosen space, which is then
        // mapped to clip space.
        st.mvp = space * cmd.transform;
        st.tint = cmd.color;
        programs->UseUnlit(st);
        stream->Upload(verts, indices, true);
        glDrawElements(mode, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
    glBindVertexArray(0);
}

void Renderer::Impl::WarnCanvas(Canvas& canvas, const std::string& text) {
    for (auto& r : warnedCanvases)
        if (r.get() == &canvas)
            return;
    // Destroyed canvases leave the list before a new one joins, so it does not grow with every
    // canvas that ever warned.
    std::erase_if(warnedCanvases, [](const Ref<Canvas>& r) { return !r; });
    warnedCanvases.emplace_back(&canvas);
    Log::Warning("[Render]: canvas \"" + canvas.sceneObject()->name() + "\" " + text);
}

// Graphics

void Graphics::Blit(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination, const Material* material, int pass) {
    Renderer* r = Renderer::Current();
    if (!r || !source)
        return;
    Renderer::Impl& im = *r->m_impl;
    if (im.lost || !im.drawn)
        return;
    // As with hand-rendered cameras, a blit between frames changes a picture behind the digest's
    // back.
    im.invalid = im.invalid || !im.drawing;
    GpuTarget* src = im.cache->Target(source);
    if (!src)
        return;
    if (destination) {
        GpuTarget* dst = im.cache->Target(destination);
        // GL leaves drawing into the texture being read undefined, so a blit onto itself does
        // nothing.
        if (!dst || dst == src)
            return;
        im.BlitTexture(src->color, src->width, src->height, dst, 0, 0, dst->width, dst->height, material,
                       pass);
    } else {
        GpuTarget& screen = im.ScreenTarget();
        im.BlitTexture(src->color, src->width, src->height, &screen, 0, 0, screen.width, screen.height,
                       material, pass);
    }
}

std::shared_ptr<RenderTexture> Graphics::GetTemporary(int width, int height, int depth, FilterMode filter) {
    Renderer* r = Renderer::Current();
    // Without a renderer there is no pool, and the caller gets an ordinary texture of its own.
    if (!r)
        return RenderTexture::Make(width, height, depth);
    Renderer::Impl& im = *r->m_impl;
    // Size must match exactly, but depth only by being there or not, so a request for 16 bits may
    // get a picture made with 24. A reused one still holds its old contents.
    for (auto& t : im.temporaries)
        if (!t.inUse && t.texture->width() == width && t.texture->height() == height &&
            (t.texture->depth() > 0) == (depth > 0)) {
            t.inUse = true;
            t.lastUsed = im.frames;
            t.texture->filterMode = filter;
            return t.texture;
        }
    auto t = RenderTexture::Make(width, height, depth);
    t->name = "temporary";
    t->filterMode = filter;
    im.temporaries.push_back({t, true, im.frames});
    return t;
}

// The texture stays alive in the pool and may be handed out by the very next GetTemporary, so it
// should not be written to afterwards. Textures the pool does not know are ignored.
void Graphics::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (Renderer* r = Renderer::Current())
        for (auto& t : r->m_impl->temporaries)
            if (t.texture == texture)
                t.inUse = false;
}

// Queued like a draw, so it takes effect in its place between the draws before and after it.
void Graphics::ClearDepth() {
    if (Renderer* r = Renderer::Current())
        r->m_impl->immediates.push_back(
            {true, ImmediatePrimitive::Triangles, {}, {}, {}, ImmediateSpace::Pixels});
}

// The command holds its own vertices, colour and transform until it is flushed, so the caller's
// may change at once. A waiting command also keeps DrawFrame from skipping the frame.
void Graphics::DrawImmediate(ImmediatePrimitive primitive, std::vector<Vec3> vertices, Color color,
                             const Mat4& transform, ImmediateSpace space) {
    if (Renderer* r = Renderer::Current())
        r->m_impl->immediates.push_back({false, primitive, std::move(vertices), color, transform, space});
}

} // namespace engine

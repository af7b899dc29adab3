// One frame of a busy screen at 1280x720, headless: 200 UI elements (cards of a picture and a
// label, and a masked scrolling list) over one video quad showing a new YUV frame every frame,
// beside a bare GLES loop that draws the same quads with the same textures (clipping the list by
// scissor) in the same run. Both get the video as the app does: a new frame each time, its planes
// written a frame ahead on a thread with a second GL context. Both wait for the GPU at the end of a
// frame; the two take turns (repetitions interleaved) and their medians are compared. The CPU time per
// frame of every thread (the software GPU's included) is printed beside, as a loaded machine stretches
// the times.
#include "Harness.h"
#include "support/UiScene.h"

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Mask.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kW = 1280, kH = 720;

double g_sceneMs = 0, g_bareMs = 0, g_sceneCpuMs = 0, g_bareCpuMs = 0;

struct Quad {
    engine::Rect r, uv;
    bool glyph;   // from the glyph page, else from the sprite picture
    bool clipped; // inside the list
};

std::shared_ptr<engine::Texture2D> Picture() {
    auto t = engine::Texture2D::Create(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            t->SetPixel(x, y, {x / 255.0f, y / 255.0f, 0.5f, 1});
    return t;
}

std::array<std::shared_ptr<engine::VideoFrame>, 2> Frames() {
    std::array<std::shared_ptr<engine::VideoFrame>, 2> f;
    for (auto& frame : f) {
        frame = std::make_shared<engine::VideoFrame>();
        frame->width = kW;
        frame->height = kH;
        frame->planes[0].assign(size_t(kW) * kH, 120);
        frame->planes[1].assign(size_t(kW / 2) * (kH / 2), 90);
        frame->planes[2].assign(size_t(kW / 2) * (kH / 2), 160);
        frame->strides = {kW, kW / 2, kW / 2};
    }
    return f;
}

struct Scene {
    std::vector<Quad> quads; // what the bare loop draws
    engine::Rect clip;
    engine::MeshDisplay* video{nullptr};
};

// A title, 89 cards (picture and label) in a grid, and a list of 10 rows (picture and label) under a
// mask: 200 elements.
Scene Build(const std::shared_ptr<engine::Texture2D>& picture) {
    using namespace engine::testing;
    Scene s;
    auto* cam = engine::SceneObject::Create("Cam")->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kH / 2.0f;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    auto* v = engine::SceneObject::Create("Video");
    v->transform().SetPosition({0, 0, 5});
    s.video = v->AddComponent<engine::MeshDisplay>();
    s.video->mesh = engine::Mesh::Quad(kW, kH);
    auto sprite = engine::Sprite::Create(picture, {0, 0, 256, 256});
    auto* canvas = MakeCanvas();
    auto card = [&](engine::SceneObject* parent, engine::Rect r, int i, bool clipped) {
        auto* img = MakeImage("Card", parent, r)->GetComponent<engine::Image>();
        img->sprite = sprite;
        auto* label =
            MakeText("Label", parent, {r.x, r.y - 24, r.width, 24}, "Work " + std::to_string(i) + " 视频");
        label->fontSize = 16;
        label->color = engine::Color::White();
        s.quads.push_back({r, {0, 0, 1, 1}, false, clipped});
    };
    MakeText("Title", canvas, {20, 680, 400, 30}, "Recommended 推荐")->fontSize = 22;
    for (int i = 0; i < 89; ++i)
        card(canvas, {20 + float(i % 10) * 100, 60 + float(i / 10) * 70, 80, 40}, i, false);
    auto* viewport = MakeImage("List", canvas, {1040, 40, 220, 640});
    viewport->AddComponent<engine::Mask>();
    s.quads.push_back({{1040, 40, 220, 640}, {0, 0, 1, 1}, false, false});
    auto* content = MakeRect("Content", viewport, {0, -200, 220, 1000});
    for (int i = 0; i < 10; ++i)
        card(content, {10, float(i) * 100 + 30, 200, 60}, i, true);
    s.clip = {1040, 40, 220, 640};
    return s;
}

// The glyph quads as the screen lays them out, one per drawn glyph.
void AddGlyphs(Scene& s) {
    for (auto* t : engine::SceneObject::FindObjectsOfType<engine::Text>()) {
        engine::Rect r = t->GetComponent<engine::RectTransform>()->screenRect();
        bool clipped = t->sceneObject()->parent()->name() == "Content";
        for (const auto& g : t->layout().glyphs)
            if (g.glyphId)
                s.quads.push_back({{r.x + g.x, r.yMax() - g.y - g.height, g.width, g.height},
                                   {0, 0, 0.02f, 0.02f},
                                   true,
                                   clipped});
    }
}

GLuint Program(const char* fs) {
    const char* vs =
        "#version 300 es\nlayout(location=0) in vec2 p; layout(location=1) in vec2 t; out vec2 uv;"
        "void main(){ gl_Position = vec4(p / vec2(640.0, 360.0) - 1.0, 0.0, 1.0); uv = t; }";
    auto compile = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    return p;
}

GLuint Texture(int w, int h, GLenum format, const void* data) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE,
                 data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

struct World {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::Engine engine{clock};
    std::unique_ptr<engine::Renderer> renderer;
    std::shared_ptr<engine::Texture2D> picture = Picture();
    std::array<std::shared_ptr<engine::VideoFrame>, 2> frames = Frames();
    Scene scene;
    World() {
        engine::Resources::SetRoot(VIDRO_RESOURCES);
        engine::Screen::SetResolution(kW, kH);
        std::string why;
        renderer = engine::Renderer::Create({}, &why);
        if (!renderer) {
            std::fprintf(stderr, "bench_render: no renderer: %s\n", why.c_str());
            std::exit(1);
        }
        scene = Build(picture);
        scene.video->material->videoFrame = frames[0];
        engine.Frame(1.0 / 60);
        AddGlyphs(scene);
    }
};

World& TheWorld() {
    static World w;
    return w;
}

// A decoded picture as the player hands it on: a new frame each time, its planes held by reference (here
// those of one of the two pictures made up front), never copied.
std::shared_ptr<const engine::VideoFrame> Decoded(const std::shared_ptr<engine::VideoFrame>& picture,
                                                  int64_t number) {
    auto f = std::make_shared<engine::VideoFrame>();
    f->width = picture->width;
    f->height = picture->height;
    f->strides = picture->strides;
    for (int p = 0; p < 3; ++p)
        f->data[size_t(p)] = picture->planes[size_t(p)].data();
    f->buffers = picture;
    f->frameNumber = number;
    f->serial = uint64_t(1'000'000 + number);
    return f;
}

void BM_Renderer(benchmark::State& state) {
    World& w = TheWorld();
    engine::Material& material = *w.scene.video->material;
    // the display shows the current frame and hands the next one on, so that its upload starts a frame
    // ahead, as the player's display does
    int64_t n = w.renderer->framesDrawn();
    auto next = Decoded(w.frames[size_t(n % 2)], n);
    int64_t drawn = 0, frames = 0;
    double cpu = bench::CpuSeconds();
    for (auto _ : state) {
        ++n;
        material.videoFrame = std::exchange(next, Decoded(w.frames[size_t(n % 2)], n));
        material.nextVideoFrame = next;
        w.engine.Frame(1.0 / 60);
        glFinish();
        drawn += w.renderer->drewLastFrame();
        ++frames;
    }
    if (drawn != frames)
        state.SkipWithError("the renderer left frames undrawn");
    state.counters["cpu_ms"] = (bench::CpuSeconds() - cpu) * 1000 / double(std::max<int64_t>(frames, 1));
    state.counters["draws"] = w.renderer->drawCalls();
}

// The bare loop's video upload off its frame, as the app's: a thread with a second GL context sharing the
// first one's textures writes the next frame's planes into one of two sets while the frame draws the other.
class BareUploads {
public:
    BareUploads() {
        display = eglGetCurrentDisplay();
        EGLint id = 0, count = 0;
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &id) && id > 0) {
            EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
            if (!eglChooseConfig(display, byId, &config, 1, &count) || count < 1)
                config = EGL_NO_CONFIG_KHR;
        }
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = eglCreateContext(display, config, eglGetCurrentContext(), version);
        if (context == EGL_NO_CONTEXT) {
            std::fprintf(stderr, "bench_render: no second GL context for the bare loop's uploads\n");
            std::exit(1);
        }
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        software = renderer && std::strstr(renderer, "llvmpipe");
        for (auto& set : planes)
            for (int p = 0; p < 3; ++p)
                set[size_t(p)] = Texture(p ? kW / 2 : kW, p ? kH / 2 : kH, GL_RED, nullptr);
        glFlush();
        thread = std::thread([this] { Run(); });
    }
    ~BareUploads() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
        eglDestroyContext(display, context);
    }
    // Starts writing frame `number` into the set of its parity; that set's last draws must be done.
    void Ask(const engine::VideoFrame& f, int64_t number) {
        {
            std::lock_guard lock(mutex);
            frame = &f;
            asked = number;
        }
        wake.notify_all();
    }
    // The planes of frame `number`, once written.
    const std::array<GLuint, 3>& Wait(int64_t number) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done >= number; });
        if (written) {
            glWaitSync(written, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(written);
            written = nullptr;
        }
        return planes[size_t(number % 2)];
    }

private:
    void Run() {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || asked > done; });
            if (stop)
                break;
            int64_t number = asked;
            const engine::VideoFrame& f = *frame;
            lock.unlock();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int p = 0; p < 3; ++p) {
                glBindTexture(GL_TEXTURE_2D, planes[size_t(number % 2)][size_t(p)]);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, f.strides[size_t(p)]);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p ? kW / 2 : kW, p ? kH / 2 : kH, GL_RED,
                                GL_UNSIGNED_BYTE, f.Plane(p));
            }
            // a software GPU has written the texture when the call returns (and its fences would wait
            // for the other context's drawing too)
            GLsync sync = software ? nullptr : glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
            lock.lock();
            written = sync;
            done = number;
            finished.notify_all();
        }
        lock.unlock();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    EGLDisplay display;
    EGLContext context;
    bool software{false};
    std::array<std::array<GLuint, 3>, 2> planes{};
    std::mutex mutex;
    std::condition_variable wake, finished;
    const engine::VideoFrame* frame{nullptr};
    int64_t asked{-1}, done{-1};
    GLsync written{nullptr};
    bool stop{false};
    std::thread thread;
};

// The bare loop's GL objects, made once: a target like the screen's, two programs, the pictures.
struct BareGl {
    GLuint fbo{0}, textured{0}, yuv{0}, sprite{0}, glyphs{0}, vao{0}, vbo{0};

    explicit BareGl(const World& w) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        GLuint color = Texture(kW, kH, GL_RGBA, nullptr), depth = 0;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        textured =
            Program("#version 300 es\nprecision highp float; in vec2 uv; uniform sampler2D s; out vec4 c;"
                    "void main(){ c = texture(s, uv); }");
        yuv = Program(
            "#version 300 es\nprecision highp float; in vec2 uv; uniform sampler2D y, u, v; out vec4 c;"
            "void main(){ float Y = 1.164 * (texture(y, uv).r - 0.0627); float U = texture(u, uv).r - 0.5;"
            " float V = texture(v, uv).r - 0.5; c = vec4(Y + 1.596 * V, Y - 0.392 * U - 0.813 * V,"
            " Y + 2.017 * U, 1.0); }");
        glUseProgram(yuv);
        glUniform1i(glGetUniformLocation(yuv, "u"), 1);
        glUniform1i(glGetUniformLocation(yuv, "v"), 2);
        std::vector<uint8_t> px(w.picture->pixels());
        sprite = Texture(256, 256, GL_RGBA, px.data());
        std::vector<uint8_t> glyphPage(size_t(1024) * 1024 * 4, 255);
        glyphs = Texture(1024, 1024, GL_RGBA, glyphPage.data());
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    }
};

void BM_BareLoop(benchmark::State& state) {
    World& w = TheWorld();
    static const BareGl gl(w);
    static BareUploads uploads;
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    std::vector<float> verts;
    auto add = [&](engine::Rect r, engine::Rect uv) {
        float q[6][4] = {{r.x, r.y, uv.x, uv.y},
                         {r.x, r.yMax(), uv.x, uv.yMax()},
                         {r.xMax(), r.yMax(), uv.xMax(), uv.yMax()},
                         {r.x, r.y, uv.x, uv.y},
                         {r.xMax(), r.yMax(), uv.xMax(), uv.yMax()},
                         {r.xMax(), r.y, uv.xMax(), uv.y}};
        for (auto& v : q)
            verts.insert(verts.end(), v, v + 4);
    };
    // frames count on across repetitions, as the uploads' do
    static int64_t n = -1;
    if (n < 0)
        uploads.Ask(*w.frames[0], ++n);
    int64_t frames = 0;
    double cpu = bench::CpuSeconds();
    for (auto _ : state) {
        const std::array<GLuint, 3>& planes = uploads.Wait(n);
        ++n;
        ++frames;
        uploads.Ask(*w.frames[size_t(n % 2)], n);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.fbo);
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_BLEND);
        // groups: the video, sprite quads, glyph quads, then the clipped list's sprites and glyphs
        verts.clear();
        add({0, 0, float(kW), float(kH)}, {0, 0, 1, 1});
        size_t groups[5] = {0, 0, 0, 0, 0};
        for (int g = 0; g < 4; ++g) {
            for (const Quad& q : w.scene.quads)
                if (q.glyph == (g % 2 == 1) && q.clipped == (g >= 2))
                    add(q.r, q.uv);
            groups[g + 1] = verts.size() / 4;
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
        glUseProgram(gl.yuv);
        for (int p = 0; p < 3; ++p) {
            glActiveTexture(GLenum(GL_TEXTURE0 + p));
            glBindTexture(GL_TEXTURE_2D, planes[size_t(p)]);
        }
        glActiveTexture(GL_TEXTURE0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(gl.textured);
        for (int g = 0; g < 4; ++g) {
            if (g == 2) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(int(w.scene.clip.x), int(w.scene.clip.y), int(w.scene.clip.width),
                          int(w.scene.clip.height));
            }
            glBindTexture(GL_TEXTURE_2D, g % 2 ? gl.glyphs : gl.sprite);
            glDrawArrays(GL_TRIANGLES, GLint(6 + groups[g]), GLsizei(groups[g + 1] - groups[g]));
        }
        glDisable(GL_SCISSOR_TEST);
        glFinish();
    }
    uploads.Wait(n);
    state.counters["cpu_ms"] = (bench::CpuSeconds() - cpu) * 1000 / double(std::max<int64_t>(frames, 1));
}

} // namespace

BENCHMARK(BM_Renderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The two sides take turns: repetitions of each, run interleaved, and their medians compared.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    bench::Report report;
    benchmark::Initialize(&count, args.data());
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) {
                if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
                    continue;
                double ms = r.GetAdjustedRealTime(); // in the benchmarks' unit
                auto cpu = r.counters.find("cpu_ms");
                double cpuMs = cpu == r.counters.end() ? 0 : cpu->second.value;
                if (r.run_name.function_name == "BM_Renderer")
                    g_sceneMs = ms, g_sceneCpuMs = cpuMs;
                else if (r.run_name.function_name == "BM_BareLoop")
                    g_bareMs = ms, g_bareCpuMs = cpuMs;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_bareMs <= 0 || g_sceneMs <= 0) {
        report.Failed("no median of one side");
        return report.Finish();
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "render: %.2f ms per frame, bare GLES loop %.2f ms (medians of 7, in turns)", g_sceneMs,
                  g_bareMs);
    report.Note(line);
    std::snprintf(line, sizeof line, "render: CPU per frame, all threads: %.1f ms, bare GLES loop %.1f ms",
                  g_sceneCpuMs, g_bareCpuMs);
    report.Note(line);
    report.Ratio("render", g_sceneMs / g_bareMs, bench::AtMost(1.5));
    return report.Finish();
}

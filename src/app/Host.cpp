#include "app/Host.h"

#include "app/DemoLines.h"
#include "app/HomeLock.h"
#include "app/HostCommands.h"
#include "app/LiveLines.h"
#include "app/PhoneProfile.h"
#include "app/WindowInput.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/video/VideoSystem.h"
#include "net/http/NetConfig.h"
#include "platform/Services.h"
#include "platform/TrafficMeter.h"
#include "platform/android/SimAndroidPlugin.h"
#include "player/vr/HeadsetInput.h"
#include "shell/forms/UIManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/state/AppConfig.h"
#include "shell/state/VESKCommonUtil.h"
#include "widgets/popups/FormsNetWaitUi.h"
#include "widgets/popups/FormsSessionUi.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include "app/DemoCamera.h"
#include "create/editor/EditController.h"
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vr::app {

namespace {

// How long frames keep the full rate after something moved, and the rests between frames at rest: while
// something runs every frame, and otherwise (under the engine's longest time step of a third of a second).
constexpr auto kBusyGrace = std::chrono::milliseconds(500);
constexpr double kIdleStep = 0.1;
constexpr double kIdleRest = 0.25;
constexpr auto kTrimEvery = std::chrono::seconds(30);

struct Options {
    std::optional<double> seconds;
    bool log{false};
    bool interactive{false};
    std::string script;
    std::string home;
    std::string server;
    std::string album;
    // The work the editor's last step starts with (JSON of the work being edited).
    std::string edit;
    bool window{false};
    bool vr{false};
    // The phone's portrait home over the video scene; its screen is portrait unless --size says otherwise.
    bool phone{false};
    bool sized{false};
    int width{1280}, height{720};
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: vidro [--seconds N] [--log] [-i] [--script FILE] [--home DIR] [--server URL] [--window] "
        "[--size WxH] [--album DIR] [--vr] [--phone] [--edit WORK.json]\n");
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seconds") {
            const char* v = next();
            if (!v)
                return false;
            char* end = nullptr;
            double s = std::strtod(v, &end);
            if (end == v || *end || !std::isfinite(s) || s < 0)
                return false;
            o.seconds = s;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--vr") {
            o.vr = true;
        } else if (a == "--phone") {
            o.phone = true;
        } else if (a == "--size") {
            const char* v = next();
            int w = 0, h = 0;
            char tail = 0;
            if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192)
                return false;
            o.width = w;
            o.height = h;
            o.sized = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "-i" || a == "--interactive") {
            o.interactive = true;
        } else if (a == "--script") {
            const char* v = next();
            if (!v)
                return false;
            o.script = v;
        } else if (a == "--home") {
            const char* v = next();
            if (!v)
                return false;
            o.home = v;
        } else if (a == "--album") {
            const char* v = next();
            if (!v)
                return false;
            o.album = v;
        } else if (a == "--server") {
            const char* v = next();
            if (!v)
                return false;
            o.server = v;
        } else if (a == "--edit") {
            const char* v = next();
            if (!v)
                return false;
            o.edit = v;
        } else {
            return false;
        }
    }
    return true;
}

// The packed resources travel with the program: beside it (a build tree) or in the install prefix's
// data folder, so a moved or installed tree finds its own.
std::optional<std::filesystem::path> FindResources() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    for (auto candidate : {exe.parent_path() / "resources", exe.parent_path() / VIDRO_RESOURCES_FROM_BIN}) {
        candidate = candidate.lexically_normal();
        if (std::filesystem::is_directory(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

// A stop asked for by a signal ends the frame loop like "quit", so settings are saved and threads end;
// a second signal finds the default action back and ends the program at once.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

std::filesystem::path DefaultHome() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "vidro";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "vidro";
    return std::filesystem::current_path() / ".vidro";
}

// Input lines are read on their own thread and handed to the frame loop. The thread ends with the reader,
// also while it still waits for a line (a terminal or a pipe that stays open after "quit").
class InputReader final {
public:
    ~InputReader() {
        if (m_thread.joinable()) {
            char stop = 0;
            (void)!::write(m_stop[1], &stop, 1);
            m_thread.join();
        }
        for (int fd : {m_stop[0], m_stop[1], m_ownFd})
            if (fd >= 0)
                ::close(fd);
    }
    // The lines of a file; false (errno set) when it cannot be read.
    bool StartFile(const std::string& path) {
        m_ownFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        return m_ownFd >= 0 && Start(m_ownFd);
    }
    bool Start(int fd) {
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            return false;
        m_thread = std::thread([this, fd] { Read(fd); });
        return true;
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }
    bool ended() const { return m_ended; }

private:
    void Read(int fd) {
        std::string pending;
        char buf[4096];
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents)
                return;
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;
            pending.append(buf, static_cast<size_t>(n));
            size_t start = 0;
            std::vector<std::string> lines;
            for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
                lines.push_back(pending.substr(start, nl - start));
            pending.erase(0, start);
            Add(std::move(lines));
        }
        if (!pending.empty())
            Add({pending});
        m_ended = true;
        engine::MainThread::Wake();
    }
    void Add(std::vector<std::string> lines) {
        if (lines.empty())
            return;
        {
            std::lock_guard lock(m_mutex);
            for (auto& line : lines)
                m_lines.push_back(std::move(line));
        }
        engine::MainThread::Wake(); // a resting frame loop runs the line now
    }

    std::thread m_thread;
    int m_stop[2]{-1, -1};
    int m_ownFd{-1};
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::atomic<bool> m_ended{false};
};

} // namespace

int RunHost(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        Usage();
        return 2;
    }
    std::filesystem::path home = opt.home.empty() ? DefaultHome() : std::filesystem::path(opt.home);
    auto resources = FindResources();
    if (!resources) {
        std::fprintf(stderr, "vidro: no resources folder beside the program or in %s from it\n",
                     VIDRO_RESOURCES_FROM_BIN);
        return 2;
    }
    HomeLock homeLock;
    if (std::string why; !homeLock.Acquire(home, why)) {
        std::fprintf(stderr, "vidro: %s\n", why.c_str());
        return 3;
    }

    if (opt.log) {
        engine::Log::AddSink(
            [](const engine::LogLine& l) {
                const char* tag = l.level == engine::LogLevel::Error     ? "E"
                                  : l.level == engine::LogLevel::Warning ? "W"
                                                                         : "I";
                std::fprintf(stderr, "[log %s] %s\n", tag, l.text.c_str());
            },
            true);
    }

    auto clock = std::make_shared<engine::SystemClock>();
    engine::Engine engine(clock);
    engine::ApplicationConfig cfg;
    cfg.persistentDataPath = home / "app" / "files";
    cfg.configPath = home / "config";
    cfg.streamingAssetsPath = *resources / "StreamingAssets";
    cfg.profile = engine::PlatformProfile::AndroidPhone;
    cfg.version = VIDRO_VERSION;
    engine::Application::Configure(cfg);
    engine::Settings::Open((home / "config" / "settings.db").string());
    engine::Resources::SetRoot(resources->string());
    // The demo server stands in for every API host.
    if (!opt.server.empty()) {
        vr::NetConfig::UseServer(opt.server);
        vr::HomeFacade::UseServer(opt.server);
    }
    if (std::string why; !opt.edit.empty() && !vr::EditController::LoadStartingWork(opt.edit, why)) {
        std::fprintf(stderr, "vidro: %s\n", why.c_str());
        return 2;
    }
    // Server calls and logouts tell the user through the scene's VR forms.
    vr::NetWaitUi::Install(std::make_shared<vr::FormsNetWaitUi>());
    vr::SessionUi::Install(std::make_shared<vr::FormsSessionUi>());
    // A desktop has no SIM card: the carrier's one-key login fails as on a phone without one, and the
    // login goes on with the app's own form. The speed under the loading indicator is what this process
    // really receives.
    if (auto* plugin = dynamic_cast<platform::SimAndroidPlugin*>(&platform::Services::androidPlugin())) {
        plugin->loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        // the face check passes unless a "face" line says otherwise
        plugin->ScriptFaceCheck("pass");
        plugin->netSpeedSource = [] { return platform::TrafficMeter::Instance().KilobytesPerSecond(); };
    }
    // The phone's gallery is a folder of real files here.
    if (auto* plugin = dynamic_cast<platform::SimAndroidPlugin*>(&platform::Services::androidPlugin()))
        plugin->galleryFolder =
            (opt.album.empty() ? home / "album" : std::filesystem::path(opt.album)).string();
    if (!opt.server.empty())
        DriveDemoCamera(opt.server);

    if (opt.phone && !opt.sized)
        std::swap(opt.width, opt.height);
    engine::Screen::SetResolution(std::max(opt.width, opt.height), std::min(opt.width, opt.height));
    if (opt.phone && opt.width < opt.height)
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    std::string why;
    auto renderer = engine::Renderer::Create({opt.window, "vidro"}, &why);
    if (!renderer && opt.window) {
        std::fprintf(stderr, "vidro: no window (%s); drawing headless\n", why.c_str());
        renderer = engine::Renderer::Create({}, &why);
    }
    if (!renderer)
        std::fprintf(stderr, "vidro: cannot draw (%s); running without drawing\n", why.c_str());
    // pages open in a real browser engine where there is a display to show them on
    if (renderer && renderer->isWindow() && !UseRealWebViews())
        std::fprintf(stderr, "vidro: no vidro-webview beside the program; web pages are not shown\n");
    if (opt.phone)
        StartPhoneProfile();

    // The player keeps its streams where the start-up empties the media cache.
    engine::video::VideoSystem::SetMediaCacheFolder(vr::VESKCommonUtil::CACHE_SAVE_PATH());
    // A desktop starts in normal mode; --vr starts in the viewer's stereo mode with the chosen glasses.
    if (opt.vr) {
        vr::HomeFacade::instence().isVRModel = true;
        if (!engine::Settings::HasKey("GlassSelectIndex"))
            engine::Settings::SetInt("GlassSelectIndex", 0);
    }
    engine::SceneManager::LoadScene(vr::AppConfig::StartScene);

    InputReader reader;
    bool readsInput = false;
    // Only a user at a terminal ends waits by ending the input; a script's end, piped or read from a
    // file, comes at once and its waits still run.
    bool userTypes = false;
    if (!opt.script.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(opt.script, ec)) {
            std::fprintf(stderr, "vidro: the script %s is a folder, not a file of lines\n",
                         opt.script.c_str());
            return 2;
        }
        if (!reader.StartFile(opt.script)) {
            std::fprintf(stderr, "vidro: cannot read the script %s: %s\n", opt.script.c_str(),
                         std::strerror(errno));
            return 2;
        }
        readsInput = true;
    } else if (opt.interactive || !opt.seconds) {
        readsInput = reader.Start(STDIN_FILENO);
        userTypes = ::isatty(STDIN_FILENO);
    }

    HostCommands commands;
    // Typed or piped lines: the screen is printed when more than a video's position changed.
    commands.printTimeChanges = !opt.script.empty() || !readsInput;
    commands.print = [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    // A key line is one press and release, seen by the next frame as down and up.
    commands.onKey = [](const std::string& name) {
        // "Back" is the phone's Back key, the Escape key here
        engine::KeyCode key = name == "Back" ? engine::KeyCode::Escape : engine::KeyFromName(name);
        if (key == engine::KeyCode::None)
            return false;
        engine::InputSystem::Get().PressKey(key);
        engine::InputSystem::Get().ReleaseKey(key);
        return true;
    };

    commands.onScene = [](const std::string& name) -> std::string {
        if (!engine::SceneManager::Exists(name))
            return "no scene " + name;
        engine::SceneManager::LoadScene(name);
        return {};
    };
    commands.onOpen = [](const std::string& path) -> std::string {
        auto* ui = vr::UIManager::GetInstance();
        if (!ui->CreateUiForm(path))
            return "no form " + path + " in this scene";
        ui->ShowUIForms(path);
        return {};
    };

    commands.onClipboard = [](const std::string& rest, std::string& copied) -> std::string {
        if (rest == "shared") {
            auto* share = dynamic_cast<platform::RecordingShare*>(&platform::Services::share());
            if (!share || share->shared().empty())
                return "nothing was handed to the share sheet yet";
            copied = share->shared().back();
        } else {
            for (size_t i = 0; i < rest.size(); ++i)
                if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
                    copied += '\n';
                    ++i;
                } else {
                    copied += rest[i];
                }
        }
        engine::Application::SetClipboard(copied);
        return {};
    };

    commands.onGyro = [](const std::string& words) -> std::string {
        auto* sim = dynamic_cast<platform::SimGyroscope*>(&platform::Services::gyroscope());
        return sim ? sim->Command(words) : "this gyroscope is not scripted";
    };

    commands.onLive = [server = opt.server](const std::string& line) { return RunLiveLine(line, server); };
    commands.onDevice = [](const std::string& line) { return vr::HeadsetInput::Command(line); };
    commands.verbs["face"] = RunFaceLine;
    commands.verbs["permission"] = RunPermissionLine;

    commands.onShot = [](const std::string& path) -> std::string {
        auto picture = engine::Screen::Capture();
        if (!picture)
            return "nothing has been drawn";
        auto png = picture->EncodeToPNG();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        out.close();
        return out ? std::string() : "cannot write " + path;
    };

    using clk = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    auto start = clk::now();
    auto last = start;
    auto nextFrame = start;
    // The last moment something moved: a new picture drawn, an input line, a window event. For a while after
    // it frames come at the full rate; then the loop rests until something is due.
    auto lastBusy = start;
    auto lastTrim = start;
    CatchStopSignals();
    bool inputEnded = false;
    bool windowEvent = false;
    auto pumpWindow = [&] {
        if (!renderer)
            return;
        bool alive = renderer->PumpWindow([&](const SDL_Event& e) {
            windowEvent = true;
            if (e.type == SDL_WINDOWEVENT)
                renderer->Invalidate(); // uncovered or resized: the window shows a fresh picture
            FeedWindowEvent(e);
        });
        if (!alive)
            engine::Application::Quit(); // the window was closed
    };
    while (!engine.quitRequested() && !g_stopSignal) {
        auto now = clk::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        bool ended = readsInput && reader.ended();
        pumpWindow();
        auto lines = reader.Take();
        if (!lines.empty() || windowEvent || ended != inputEnded)
            lastBusy = now;
        windowEvent = false;
        for (auto& line : lines)
            commands.Add(std::move(line));
        if (ended && !inputEnded && userTypes)
            commands.EndOfInput();
        inputEnded = ended;
        commands.Pump(engine::Time::unscaledTime());
        if (commands.quitRequested())
            engine::Application::Quit();
        engine.Frame(dt);
        commands.PrintIfChanged();
        if (renderer && renderer->drewLastFrame())
            lastBusy = clk::now();
        // what the allocator holds free beyond what it uses goes back to the system now and then (the
        // pictures of a work left behind)
        if (clk::now() - lastTrim > kTrimEvery) {
            ::malloc_trim(0);
            lastTrim = clk::now();
        }
        double elapsed = std::chrono::duration<double>(clk::now() - start).count();
        if (opt.seconds && elapsed >= *opt.seconds)
            break;
        // input read to its end (taken before the last lines were) and every line run
        if (ended && !opt.seconds && commands.idle(engine::Time::unscaledTime()))
            break;
        nextFrame += frame;
        now = clk::now();
        if (nextFrame < now)
            nextFrame = now;
        if (now - lastBusy < kBusyGrace) {
            std::this_thread::sleep_until(nextFrame);
            continue;
        }
        // At rest: the next frame comes when a timer, a routine's wait, a tween or a waiting line is due, at
        // the latest after a short step while per-frame work (Update, conditions) runs, or after a longer one
        // kept under the engine's longest time step, so timers keep their timing. Posted actions, input lines
        // and window events end the rest early.
        bool everyFrame = false;
        double due = engine.SecondsUntilDue(everyFrame);
        auto soonest = [&due](double s) { due = due < 0 ? s : std::min(due, s); };
        if (engine::Tweens::AnyPlaying())
            soonest(0);
        if (commands.hasLines())
            soonest(std::max(0.0, commands.resumeAt() - engine::Time::unscaledTime()));
        double rest = everyFrame ? kIdleStep : kIdleRest;
        if (due >= 0)
            rest = std::min(rest, due);
        if (opt.seconds)
            rest = std::min(rest, *opt.seconds - elapsed);
        auto wakeAt = std::max(
            nextFrame, now + std::chrono::duration_cast<clk::duration>(std::chrono::duration<double>(rest)));
        while (!g_stopSignal) {
            now = clk::now();
            if (now >= wakeAt)
                break;
            // a window's events arrive only by asking for them
            double left = std::chrono::duration<double>(wakeAt - now).count();
            if (engine::MainThread::Rest(renderer && renderer->isWindow() ? std::min(left, 1.0 / 60) : left))
                break;
            pumpWindow();
            if (windowEvent || engine.quitRequested())
                break;
        }
        nextFrame = clk::now();
    }
    engine.Quit();
    renderer.reset();
    // Facility threads end while the engine they post to still exists.
    engine::video::VideoSystem::Reset();
    platform::Services::Reset();
    engine::Settings::Save();
    engine::Log::Info("[vidro]: ended after " + std::to_string(engine.time().frameCount) + " frames");
    return g_stopSignal ? 128 + g_stopSignal : 0;
}

} // namespace vr::app

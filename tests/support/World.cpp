/*
 * Builds a complete app runtime for a test: an engine on a virtual clock, settings and data under
 * one root folder, and simulated platform services and video. Both constructors end in Boot, which
 * finishes with InstallServices; Restart tears the runtime down and boots it again over the same
 * folder. RunFrames moves clock and engine together in fixed steps, and Advance and RunUntil are
 * built on it.
 */
#include "support/World.h"

#include "support/SocketOrder.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/binding/ApplicationContext.h"
#include "engine/core/MainThread.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UserActions.h"
#include "engine/video/VideoSystem.h"
#include "net/http/NetConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <unistd.h>

namespace engine::testing {

namespace {
std::filesystem::path MakeRoot() {
    std::random_device rd;
    // Process id plus a random number keep tests running side by side out of each other's folders.
    auto base = std::filesystem::temp_directory_path() /
                ("vidro-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(base);
    return base;
}
} // namespace

World::World() : m_root(MakeRoot()) {
    Boot();
}

World::World(std::filesystem::path keptRoot) : m_root(std::move(keptRoot)), m_keepRoot(true) {
    std::filesystem::create_directories(m_root / "config");
    // Must exist before Boot, since InstallServices hands it to the service set.
    m_keyStore = std::make_shared<platform::FileKeyStore>(m_root / "config" / "install.key");
    Boot();
}

void World::Boot() {
    Log::Reset();
    ApplicationContext::Reset();
    m_clock = std::make_shared<VirtualClock>();
    m_engine = std::make_unique<Engine>(m_clock);
    ApplicationConfig cfg;
    cfg.persistentDataPath = m_root / "app" / "files";
    cfg.configPath = m_root / "config";
    cfg.streamingAssetsPath = std::filesystem::path(VIDRO_RESOURCES) / "StreamingAssets";
    Application::Configure(cfg);
    Settings::Open((m_root / "config" / "settings.db").string());
    Resources::SetRoot(VIDRO_RESOURCES);
    // No test talks to a real host: scenes that ask the server something at start (the main scene's
    // feed) meet a closed port until a test points the app at a server of its own.
    auto& hosts = vr::NetConfig::Current();
    // Set on each boot, so a test that uses its own server must point the app at it again after
    // Restart.
    hosts.DevelopRoot = hosts.TestRootHost = hosts.ForeignRoot = hosts.ForeignRootTest = "http://127.0.0.1:1";
    InstallServices();
}

// Each call makes new simulated services, so pointers a test took from the earlier ones no longer
// reach what the app uses.
void World::InstallServices() {
    m_plugin = std::make_shared<platform::SimAndroidPlugin>();
    m_permissions = std::make_shared<platform::SimPermissions>();
    m_androidSystem = std::make_shared<platform::SimAndroidSystem>();
    m_network = std::make_shared<platform::SettableNetwork>();
    m_analytics = std::make_shared<platform::RecordingAnalytics>();
    m_crash = std::make_shared<platform::SimCrashReporting>();
    m_httpDns = std::make_shared<platform::SimHttpDns>();
    m_share = std::make_shared<platform::RecordingShare>();
    m_vrKeyboard = std::make_shared<platform::SimVrKeyboardService>();
    m_lastWebView = nullptr;
    platform::ServiceSet set;
    set.network = m_network;
    set.keyStore = m_keyStore;
    set.permissions = m_permissions;
    set.webViews = [this] {
        auto view = std::make_unique<platform::SimWebView>();
        if (onWebViewCreated)
            onWebViewCreated(*view);
        // Taken before the move empties the local pointer. The caller owns the view, so this
        // address is good only while the caller keeps it.
        m_lastWebView = view.get();
        return std::unique_ptr<platform::WebView>(std::move(view));
    };
    set.androidPlugin = m_plugin;
    set.androidSystem = m_androidSystem;
    set.analytics = m_analytics;
    set.crashReporting = m_crash;
    set.httpDns = m_httpDns;
    set.share = m_share;
    set.vrKeyboard = m_vrKeyboard;
    platform::Services::Install(std::move(set));
    engine::video::VideoSystem::Reset();
    engine::video::VideoSystem::SetAudioOutput(engine::video::AudioOutputKind::Silent);
    engine::video::VideoSystem::SetMediaCacheFolder(m_root / "cache" / "media");
    m_video = std::make_unique<engine::video::ScriptedVideo>();
}

World::~World() {
    platform::testing::AnswersArrived();
    // Facilities first: their worker threads must be gone before the engine and the folders are.
    m_video.reset();
    engine::video::VideoSystem::Reset();
    platform::Services::Reset();
    m_engine.reset();
    Settings::Close();
    MainThread::Bind();
    // With an error code, a folder that cannot be deleted does not throw out of the destructor.
    std::error_code ec;
    if (!m_keepRoot)
        std::filesystem::remove_all(m_root, ec);
}

// Takes things down in the destructor's order but leaves the root folder and key store alone, so
// the new boot reopens the same settings database.
void World::Restart() {
    m_video.reset();
    engine::video::VideoSystem::Reset();
    platform::Services::Reset();
    m_engine.reset();
    Settings::Close();
    Boot();
}

void World::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        platform::testing::AnswersArrived();
        // The clock moves first, so the frame already sees its own new time.
        m_clock->Advance(kFrame);
        m_engine->Frame(kFrame);
    }
}

void World::Advance(double seconds) {
    // Rounds up to whole frames; the small subtraction keeps division error from adding one. With
    // 1/60 s frames, 0.1 s gives 6 even if the quotient lands just above it, while 0.11 s gives 7.
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    RunFrames(frames);
}

bool World::Click(std::string_view path) {
    // An empty string means success. An error is recorded without ending the test, so callers that
    // depend on the click should check the result.
    std::string error = UserActions::Click(path);
    if (!error.empty())
        ADD_FAILURE() << error;
    return error.empty();
}

bool World::Type(std::string_view path, std::string text) {
    std::string error = UserActions::Type(path, std::move(text));
    if (!error.empty())
        ADD_FAILURE() << error;
    return error.empty();
}

// The limit is in real time because servers and worker threads run on it, while each round also
// moves virtual time by one frame. A timeout returns false without recording a failure, so the
// caller must assert on it.
bool World::RunUntil(const std::function<bool()>& done, double realSeconds) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is tested before the first frame, so one that already holds runs none; the
    // comma makes server-side writes visible before each test.
    while (!(platform::testing::AnswersArrived(), done())) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RunFrames(1);
    }
    return true;
}

} // namespace engine::testing

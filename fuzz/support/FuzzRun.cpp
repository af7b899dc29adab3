/*
 * Gives each fuzz input a clean engine on top of a setup built once per process. The first FuzzRun
 * creates temporary folders, opens the settings store and installs simulated services; each later
 * one wipes what the previous input left and makes a new engine. The scripted HTTP client is
 * shared by that setup and the services, so a reply set through http() is what the app's requests
 * receive. Replies are posted to the main thread, and RunFrames moves the clock and the engine on
 * together.
 */
#include "support/FuzzRun.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/binding/ApplicationContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "platform/Services.h"
#include "platform/android/SimAndroidPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzing {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Lives until normal exit. The process id in the folder name keeps fuzz processes running side by
// side out of each other's files.
struct Process {
    std::filesystem::path root;
    std::shared_ptr<ScriptedHttp> http{std::make_shared<ScriptedHttp>()};

    Process() {
        root = std::filesystem::temp_directory_path() / ("vidro-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "config");
        engine::ApplicationConfig cfg;
        // Kept apart from config, so a run can delete the whole app folder while the settings
        // database there stays open.
        cfg.persistentDataPath = root / "app" / "files";
        cfg.configPath = root / "config";
        cfg.streamingAssetsPath = std::filesystem::path(VIDRO_RESOURCES) / "StreamingAssets";
        engine::Application::Configure(cfg);
        engine::Settings::Open((root / "config" / "settings.db").string());
        engine::Resources::SetRoot(VIDRO_RESOURCES);
        platform::ServiceSet set;
        // The same object the struct keeps, which lets a FuzzRun reset its reply and counter.
        set.http = http;
        set.network = std::make_shared<platform::SettableNetwork>();
        set.keyStore = std::make_shared<platform::MemoryKeyStore>();
        set.permissions = std::make_shared<platform::SimPermissions>();
        set.androidPlugin = std::make_shared<platform::SimAndroidPlugin>();
        set.analytics = std::make_shared<platform::RecordingAnalytics>();
        set.crashReporting = std::make_shared<platform::SimCrashReporting>();
        set.httpDns = std::make_shared<platform::SimHttpDns>();
        set.share = std::make_shared<platform::RecordingShare>();
        platform::Services::Install(std::move(set));
    }
    // Settings close before their folder is deleted, and the error code keeps a failed removal
    // from throwing out of a destructor.
    ~Process() {
        platform::Services::Reset();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static Process& Get() {
        static Process process;
        return process;
    }
};

} // namespace

// The reply function runs at once, but its result is delivered later. The posted task holds its
// own copy of the result and shares the request, so both outlive this call.
bool ScriptedHttp::Send(const platform::HttpRequestPtr& request) {
    ++sent;
    platform::HttpResult result;
    result.status = 200;
    if (reply)
        result = reply(*request);
    engine::MainThread::Post([request, result] {
        if (request->onFinished)
            request->onFinished(request, result);
    });
    return true;
}

void ScriptedHttp::Abort(const platform::HttpRequestPtr&) {}

// The wipe comes before the new engine, which therefore starts on empty settings and an empty data
// folder. Settings are cleared through their own call because the database lies outside the
// removed folder.
FuzzRun::FuzzRun() {
    auto& process = Process::Get();
    // each input starts from the same state: no settings, files or scripted replies of the one before
    engine::Log::Reset();
    engine::Log::SetEnabled(false);
    engine::ApplicationContext::Reset();
    engine::Settings::DeleteAll();
    std::error_code ec;
    std::filesystem::remove_all(process.root / "app", ec);
    std::filesystem::create_directories(engine::Application::persistentDataPath(), ec);
    process.http->reply = nullptr;
    process.http->sent = 0;
    engine::MainThread::Bind();
    m_engine = std::make_unique<engine::Engine>(std::make_shared<engine::VirtualClock>());
}

FuzzRun::~FuzzRun() {
    // Destroyed by hand, since the member would otherwise outlive this body and go only after the
    // Bind below.
    m_engine.reset();
    engine::MainThread::Bind();
}

void FuzzRun::RunFrames(int n) {
    // The cast holds because the constructor always gives the engine a VirtualClock.
    auto& clock = static_cast<engine::VirtualClock&>(m_engine->clock());
    for (int i = 0; i < n; ++i) {
        clock.Advance(kFrame);
        m_engine->Frame(kFrame);
    }
}

ScriptedHttp& FuzzRun::http() {
    return *Process::Get().http;
}

const std::filesystem::path& FuzzRun::dataFolder() const {
    // Static so that the returned reference stays valid; the path is configured once per process
    // and does not change between inputs.
    static const std::filesystem::path folder = engine::Application::persistentDataPath();
    return folder;
}

// Always returns exactly count strings. With count 3, the bytes a, 0, b, 0, c, 0, d give "a", "b"
// and a last piece of c, 0, d; a lone "a" gives "a" and two empty strings.
std::vector<std::string> Pieces(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> out;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (out.size() + 1 < count) {
        auto zero = rest.find('\0');
        if (zero == std::string_view::npos)
            break;
        out.emplace_back(rest.substr(0, zero));
        rest.remove_prefix(zero + 1);
    }
    out.emplace_back(rest);
    out.resize(count);
    return out;
}

void Fail(std::string_view what) {
    // The view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace fuzzing

// A fresh runtime for one test: virtual clock, temporary folders and settings file, log capture, and the
// platform registry filled with simulations (HTTP and WebSocket stay real, for the fake servers).
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/ScriptedPlayback.h"
#include "platform/Services.h"
#include "platform/android/SimAndroidPlugin.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::testing {

class World final {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    World();
    // Over a folder that outlives it, with the install key kept in a file there: one run of a program
    // the test starts again after killing it.
    explicit World(std::filesystem::path keptRoot);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() { return *m_engine; }
    VirtualClock& clock() { return *m_clock; }
    LogCapture& log() { return m_log; }
    // The temporary folder under which data, config and cache folders live; removed at the end.
    const std::filesystem::path& root() const { return m_root; }

    void RunFrames(int n = 1);
    // Steps whole frames of kFrame until the given time has passed.
    void Advance(double seconds);

    // A user's click on the object at a path of active objects from a root ("Canvas/Panel/OK"): press
    // and release at its centre through the event system. Fails the test, and returns false, when the
    // object is missing, inactive or covered by something else.
    bool Click(std::string_view path);
    // Clicks a text field and types the text into it, ending the edit; fails the test as Click does,
    // or when the object is not a text field.
    bool Type(std::string_view path, std::string text);

    // A fresh engine over the same folders, as after a restart of the app (the install key survives).
    void Restart();

    // Frames with a short real sleep between them until done() holds or the real-time limit passes; for
    // waiting on network completions, which arrive at the start of a frame.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 10);

    platform::SimAndroidPlugin& plugin() { return *m_plugin; }
    platform::SimPermissions& permissions() { return *m_permissions; }
    platform::SimAndroidSystem& androidSystem() { return *m_androidSystem; }
    platform::SettableNetwork& network() { return *m_network; }
    platform::RecordingAnalytics& analytics() { return *m_analytics; }
    platform::SimCrashReporting& crashReporting() { return *m_crash; }
    platform::SimHttpDns& httpDns() { return *m_httpDns; }
    platform::RecordingShare& share() { return *m_share; }
    platform::KeyStore& keyStore() { return *m_keyStore; }
    // Players get scripted playback unless a test asks for real decoding.
    engine::video::ScriptedVideo& video() { return *m_video; }
    void UseFfmpegVideo() { m_video.reset(); }
    platform::SimVrKeyboardService& vrKeyboard() { return *m_vrKeyboard; }
    // Runs on every web view the app makes, before the app sees it (to add pages, say).
    std::function<void(platform::SimWebView&)> onWebViewCreated;
    // The web view made last; valid while the app keeps it.
    platform::SimWebView* lastWebView() const { return m_lastWebView; }

private:
    void Boot();
    void InstallServices();
    std::filesystem::path m_root;
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<Engine> m_engine;
    LogCapture m_log;

    std::shared_ptr<platform::SimAndroidPlugin> m_plugin;
    std::shared_ptr<platform::SimPermissions> m_permissions;
    std::shared_ptr<platform::SimAndroidSystem> m_androidSystem;
    std::shared_ptr<platform::SettableNetwork> m_network;
    std::shared_ptr<platform::RecordingAnalytics> m_analytics;
    std::shared_ptr<platform::SimCrashReporting> m_crash;
    std::shared_ptr<platform::SimHttpDns> m_httpDns;
    std::shared_ptr<platform::RecordingShare> m_share;
    std::shared_ptr<platform::SimVrKeyboardService> m_vrKeyboard;
    std::shared_ptr<platform::KeyStore> m_keyStore{std::make_shared<platform::MemoryKeyStore>()};
    bool m_keepRoot{false};
    platform::SimWebView* m_lastWebView{nullptr};
    std::unique_ptr<engine::video::ScriptedVideo> m_video;
};

} // namespace engine::testing

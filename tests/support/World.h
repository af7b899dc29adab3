// A fresh runtime for one test: virtual clock, temporary folders and settings file, log capture.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::testing {

class World final {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    World();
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

    // A fresh engine over the same folders, as after a restart of the app.
    void Restart();

private:
    void Boot();
    std::filesystem::path m_root;
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<Engine> m_engine;
    LogCapture m_log;
};

} // namespace engine::testing

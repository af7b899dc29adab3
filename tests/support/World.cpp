#include "support/World.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/binding/ApplicationContext.h"
#include "engine/core/MainThread.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UserActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unistd.h>

namespace engine::testing {

namespace {
std::filesystem::path MakeRoot() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path() /
                ("vidro-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(base);
    return base;
}
} // namespace

World::World() : m_root(MakeRoot()) {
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
}

World::~World() {
    m_engine.reset();
    Settings::Close();
    MainThread::Bind();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

void World::Restart() {
    m_engine.reset();
    Settings::Close();
    Boot();
}

void World::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        m_clock->Advance(kFrame);
        m_engine->Frame(kFrame);
    }
}

void World::Advance(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    RunFrames(frames);
}

bool World::Click(std::string_view path) {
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

} // namespace engine::testing

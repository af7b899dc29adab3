// A resources folder of the test's own, for tables and templates written by the test.
#pragma once

#include "engine/resources/Resources.h"
#include "support/World.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace shelltest {

class OwnResources {
public:
    explicit OwnResources(engine::testing::World& world, const std::string& folder = "res")
        : m_dir(world.root() / folder) {
        std::filesystem::create_directories(m_dir);
        engine::Resources::SetRoot(m_dir.string());
    }
    void Write(const std::string& relative, const std::string& text) {
        auto file = m_dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A language table of (key, value) pairs.
    void Table(const std::string& code, std::initializer_list<std::pair<const char*, const char*>> rows) {
        std::string json = "{\"ConfigInfo\":[";
        bool first = true;
        for (auto& [k, v] : rows) {
            json += std::string(first ? "" : ",") + "{\"Key\":\"" + k + "\",\"Value\":\"" + v + "\"}";
            first = false;
        }
        Write("Localization/" + code + ".json", json + "]}");
    }

private:
    std::filesystem::path m_dir;
};

} // namespace shelltest

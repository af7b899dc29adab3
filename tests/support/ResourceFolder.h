// Writes resource files into a folder of the test's own and reads resources from there while alive.
#pragma once

#include "engine/resources/Resources.h"
#include "support/World.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testing {

class ResourceFolder {
public:
    explicit ResourceFolder(const World& world) : m_dir(world.root() / "res") {
        Resources::SetRoot(m_dir.string());
        Resources::ClearCache();
    }
    ~ResourceFolder() {
        Resources::SetRoot(VIDRO_RESOURCES);
        Resources::ClearCache();
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((m_dir / path).parent_path());
        std::ofstream(m_dir / path, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_dir;
};

} // namespace engine::testing

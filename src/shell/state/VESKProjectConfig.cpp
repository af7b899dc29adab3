/*
 * Reads and stores the project configuration. Instance() parses the packed resource once through
 * FromJson(), while Save() and Delete() work on the folder in the app's data. The two sides do not
 * meet: a saved file is not read back here, and neither call changes the shared record.
 */
#include "shell/state/VESKProjectConfig.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace ProjectConfig {

std::string VESKProjectConfig::SAVE_PATH_DIR() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "Resources" / "ConfigFile")
        .string();
}

std::string VESKProjectConfig::CONFIG_FILE_PATH() {
    return (std::filesystem::path(SAVE_PATH_DIR()) / "config.json").string();
}

VESKProjectConfig VESKProjectConfig::FromJson(const std::string& text, std::string* error) {
    VESKProjectConfig record;
    // With exceptions off, broken JSON comes back as a discarded value, so it fails the object
    // test just as "[]" does.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        if (error)
            *error = "not a JSON object";
        return {};
    }
    // A missing key is no error: localProxy stays empty.
    if (auto it = j.find("localProxy"); it != j.end()) {
        if (!it->is_string()) {
            if (error)
                *error = "localProxy is not a text";
            return {};
        }
        record.localProxy = it->get<std::string>();
    }
    return record;
}

VESKProjectConfig& VESKProjectConfig::Instance() {
    // The initialiser runs once per process, so a failed read is not tried again.
    static VESKProjectConfig shared = [] {
        auto text = engine::Resources::LoadText("ConfigFile/config");
        if (!text)
            return VESKProjectConfig{};
        std::string error;
        auto record = FromJson(*text, &error);
        if (!error.empty())
            engine::Log::Error("[ProjectConfig]: ConfigFile/config: " + error);
        return record;
    }();
    return shared;
}

bool VESKProjectConfig::Save() const {
    std::error_code ec;
    std::filesystem::create_directories(SAVE_PATH_DIR(), ec);
    nlohmann::ordered_json j{{"localProxy", localProxy}};
    // This overwrites the folder's error code, so the write alone decides the result.
    ec =
        engine::AtomicFile::Write(CONFIG_FILE_PATH(), j.dump(4), engine::AtomicFile::Existing::Replace, 0644);
    if (ec)
        engine::Log::Error("[ProjectConfig]: cannot write " + CONFIG_FILE_PATH() + ": " + ec.message());
    return !ec;
}

void VESKProjectConfig::Delete() {
    std::error_code ec;
    // Errors are dropped; the caller is not told of a failed removal.
    if (std::filesystem::exists(SAVE_PATH_DIR(), ec))
        std::filesystem::remove_all(SAVE_PATH_DIR(), ec);
}

} // namespace ProjectConfig

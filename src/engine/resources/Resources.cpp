#include "engine/resources/Resources.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct ResourceState {
    std::string root;
};
ResourceState& S() {
    static ResourceState s;
    return s;
}

// Resource paths are relative and never climb out of the resources folder.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..")
            return false;
    return true;
}

std::optional<std::filesystem::path> FindFile(const std::string& path, std::initializer_list<const char*> extensions) {
    if (!SafePath(path) || S().root.empty())
        return std::nullopt;
    std::filesystem::path base = std::filesystem::path(S().root) / path;
    std::error_code ec;
    for (const char* ext : extensions) {
        std::filesystem::path candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}
} // namespace

void Resources::SetRoot(std::string folder) { S().root = std::move(folder); }
const std::string& Resources::root() { return S().root; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = FindFile(path, { ".json", ".txt", ".csv", ".bytes", "" });
    if (!file)
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("[Resources]: cannot read \"" + path + "\"");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(const std::string& path) {
    auto text = LoadText(path);
    if (!text)
        return std::nullopt;
    auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("[Resources]: \"" + path + "\" is not valid JSON");
        return std::nullopt;
    }
    return j;
}

bool Resources::Exists(const std::string& path) {
    return FindFile(path, { ".json", ".txt", ".csv", ".bytes", ".png", ".jpg", ".jpeg", "" }).has_value();
}

void Resources::ClearCache() {}

} // namespace engine

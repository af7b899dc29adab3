/*
 * Loads a JSON table in two stages: Parse checks the shape and gives the entries in file order,
 * then the constructor turns them into a map and refuses repeated keys. The map becomes the
 * settings, and the language preference is written, only after both stages succeed.
 */
#include "shell/framework/ConfigManagerByJson.h"

#include "engine/resources/JsonText.h"
#include "engine/resources/Resources.h"
#include "shell/settings/PrefstoreManager.h"

#include <nlohmann/json.hpp>

namespace vr {

std::optional<KeyValuesInfo> ConfigManagerByJson::Parse(const std::string& text, std::string& reason) {
    auto parsed = engine::ParseJson(text, &reason);
    if (!parsed)
        return std::nullopt;
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("ConfigInfo") || !j["ConfigInfo"].is_array()) {
        reason = "no \"ConfigInfo\" array";
        return std::nullopt;
    }
    KeyValuesInfo info;
    // One bad entry rejects the whole text, so a caller never gets a partly read list.
    for (auto& node : j["ConfigInfo"]) {
        if (!node.is_object() || !node.contains("Key") || !node["Key"].is_string() ||
            !node.contains("Value") || !node["Value"].is_string()) {
            reason = "an entry without text \"Key\" and \"Value\"";
            return std::nullopt;
        }
        info.ConfigInfo.push_back({node["Key"].get<std::string>(), node["Value"].get<std::string>()});
    }
    return info;
}

ConfigManagerByJson::ConfigManagerByJson(const std::string& path) {
    if (path.empty())
        return;
    std::string reason;
    // Filled locally, so that a repeated key found halfway leaves m_appSetting empty.
    std::map<std::string, std::string> table;
    if (auto text = engine::Resources::LoadText(path); !text) {
        reason = "missing";
    } else if (auto info = Parse(*text, reason)) {
        for (auto& node : info->ConfigInfo) {
            if (!table.emplace(node.Key, node.Value).second) {
                reason = "repeated key \"" + node.Key + "\"";
                break;
            }
        }
    }
    // The reason doubles as the failure flag, so a failing step has to put text in it. An empty
    // path returned earlier, which leaves ok() true and the language preference untouched.
    if (!reason.empty()) {
        m_error =
            "vr::ConfigManagerByJson/InitAndAnalysisJson()/Json Analysis Exception ! Parameter jsonPath=" +
            path + " (" + reason + ")";
        return;
    }
    m_appSetting = std::move(table);
    PrefstoreManager::Instance().SetStringWithType(PrefstoreType::Language, WithoutLocalizationFolder(path));
}

} // namespace vr

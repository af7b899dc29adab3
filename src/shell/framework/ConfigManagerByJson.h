// Reads a JSON key-value table resource; a language table's code is remembered as the current language.
#pragma once

#include "shell/framework/IConfigManager.h"
#include "shell/framework/KeyValuesInfo.h"

#include <optional>

namespace vr {

class ConfigManagerByJson final : public IConfigManager {
public:
    // An empty path gives an empty table. A missing resource, invalid JSON, a node without text "Key" and
    // "Value", or a repeated key leaves the table empty, sets error(), and writes no setting.
    explicit ConfigManagerByJson(const std::string& path);

    const std::map<std::string, std::string>& AppSetting() const override { return m_appSetting; }
    int GetAppSettingMaxNumber() const override { return static_cast<int>(m_appSetting.size()); }

    bool ok() const { return m_error.empty(); }
    // The analysis error's message, naming the path; empty on success.
    const std::string& error() const { return m_error; }

    // The table of a JSON text, or a short reason why it is not one.
    static std::optional<KeyValuesInfo> Parse(const std::string& text, std::string& reason);

private:
    std::map<std::string, std::string> m_appSetting;
    std::string m_error;
};

} // namespace vr

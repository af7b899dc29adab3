// Reads an XML key-value table resource: each child element of the root gives its "name" attribute and
// its inner text. Kept for tables written in the older XML form.
#pragma once

#include "shell/framework/IConfigManager.h"

namespace vr {

class ConfigManagerByXml final : public IConfigManager {
public:
    // A failure logs "Xml解析失败: " with the reason and leaves the table empty.
    explicit ConfigManagerByXml(const std::string& path);

    const std::map<std::string, std::string>& AppSetting() const override { return m_appSetting; }
    int GetAppSettingMaxNumber() const override { return static_cast<int>(m_appSetting.size()); }
    bool ok() const { return m_ok; }

    // The table of an XML text; false and a reason when the text is not well-formed.
    static bool Parse(const std::string& text, std::map<std::string, std::string>& table,
                      std::string& reason);

private:
    std::map<std::string, std::string> m_appSetting;
    bool m_ok{false};
};

} // namespace vr

// A table of text settings read from a resource.
#pragma once

#include <map>
#include <string>

namespace vr {

class IConfigManager {
public:
    virtual ~IConfigManager() = default;
    virtual const std::map<std::string, std::string>& AppSetting() const = 0;
    // The number of entries; 0 when empty.
    virtual int GetAppSettingMaxNumber() const = 0;
};

// A language table's code is its path less every "Localization/": what the table readers remember.
inline std::string WithoutLocalizationFolder(std::string path) {
    const std::string folder = "Localization/";
    for (auto at = path.find(folder); at != std::string::npos; at = path.find(folder))
        path.erase(at, folder.size());
    return path;
}

} // namespace vr

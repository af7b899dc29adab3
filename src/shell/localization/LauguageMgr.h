// The shown texts of every screen in the user's language, from one table per language code.
#pragma once

#include "engine/core/Delegate.h"
#include "shell/localization/TextFormat.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vr {

enum class LanguageType { zh_CN = 0, en_US = 1, de_DE = 2, es_ES = 3, ja_JP = 4, ko_KR = 5 };

class LauguageMgr final {
public:
    static constexpr const char* kDefaultCode = "zh_CN";

    // Loads the table of the stored language, or of "zh_CN" when none is stored.
    LauguageMgr();

    static LauguageMgr& GetInstance();

    // The text of the id, formatted when arguments are given; nullopt (and one log line) when the table
    // has no text for it: never the id itself.
    std::optional<std::string> ShowText(const std::string& id, const std::vector<TextArg>& args = {});
    // Loads that language's table and makes it current, then runs the change notice. A missing or broken
    // table logs one line and changes nothing (false): neither the texts nor the stored language.
    bool SwitchLauguageWithFileName(const std::string& code);
    std::string GetCurrentType();
    LanguageType CurrentType();

    // Run after every switch of language; shown labels refresh themselves from it.
    engine::Event<> OnLanguageChangeCall;
    std::map<std::string, std::string> DicLauguageCache;
    // The codes offered by the language settings page.
    std::vector<std::string> LauguageTypes{kDefaultCode, "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"};
    std::string currentType;

private:
    // At start: the table of the code, falling back to "zh_CN"; returns the code whose table is in use.
    std::string Load(const std::string& code);
};

} // namespace vr

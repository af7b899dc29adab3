// The older two-language text table, keyed by the Chinese source text; a missing key shows itself.
#pragma once

#include "engine/core/Delegate.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class ZAVLanguageCTL final {
public:
    struct ZAVLocalLanguage {
        std::string LanguageType;
        std::map<std::string, std::string> Lib;
    };

    static constexpr const char* prefsStorageKey = "PrefsLanguage";

    // Reads the stored choice (only "zh_CN" and "en_US"; anything else is stored back as "zh_CN") and
    // that language's table.
    ZAVLanguageCTL();

    static ZAVLanguageCTL& Instance();

    std::string getLocalizationText(const std::string& key) const;
    static std::string GetLocalizedString(const std::string& key);
    static std::string GetCurrentLanguage();
    // A display name outside the two is logged and changes nothing.
    void SetToChange(const std::string& displayName);

    // "简体中文" <-> "zh_CN", "English" <-> "en_US"; nullopt (and one log line) for anything else.
    static std::optional<std::string> ToStroageStyle(const std::string& displayName);
    static std::optional<std::string> ToPresentStyle(const std::string& code);
    // Display names of the tables under "Localization/Txts", by file name.
    static std::vector<std::string> SupportedLanguages();
    // Reads the table of a code into LanguageLib; a missing resource gives an empty table and one log line.
    void ReadExecelData(const std::string& code);
    // The rows of a table's text: a header line, then "key,text[,...]" lines.
    static std::map<std::string, std::string> ReadRows(const std::string& text);

    engine::Event<> OnLanguageChangeCall;
    // Holds only the language last read.
    std::map<std::string, ZAVLocalLanguage> LanguageLib;
    std::string CurrentLanguageType{"zh_CN"};
};

} // namespace vr

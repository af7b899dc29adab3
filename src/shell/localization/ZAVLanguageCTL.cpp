/*
 * Looks up texts in a comma-separated table for Chinese or English and remembers which of the two
 * is chosen. The constructor and SetToChange set CurrentLanguageType and read the matching table
 * into LanguageLib, and lookups need the two to agree. Display names and codes are translated
 * through Convert, which knows just the two pairs. Listeners of this class's own change event run
 * after table and setting are updated.
 */
#include "shell/localization/ZAVLanguageCTL.h"

#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>

namespace vr {

namespace {
constexpr const char* kTables = "Localization/Txts";

// Maps a value through two from/to pairs; one helper serves both directions, and anything else is
// logged.
std::optional<std::string> Convert(const std::string& value, const char* from1, const char* to1,
                                   const char* from2, const char* to2) {
    if (value == from1)
        return std::string(to1);
    if (value == from2)
        return std::string(to2);
    engine::Log::Error("[ZAVLanguageCTL]: Not expected direction value: " + value);
    return std::nullopt;
}
} // namespace

ZAVLanguageCTL::ZAVLanguageCTL() {
    CurrentLanguageType = engine::Settings::GetString(prefsStorageKey, "zh_CN");
    // Writing the replacement back means an unsupported stored code is corrected once and not met
    // again at the next start.
    if (CurrentLanguageType != "zh_CN" && CurrentLanguageType != "en_US") {
        CurrentLanguageType = "zh_CN";
        engine::Settings::SetString(prefsStorageKey, CurrentLanguageType);
    }
    ReadExecelData(CurrentLanguageType);
}

ZAVLanguageCTL& ZAVLanguageCTL::Instance() {
    return engine::Engine::Current().Service<ZAVLanguageCTL>();
}

std::string ZAVLanguageCTL::getLocalizationText(const std::string& key) const {
    auto lang = LanguageLib.find(CurrentLanguageType);
    // An entry with an empty text is returned empty; the key itself is the answer when the entry
    // or the language is absent.
    if (lang != LanguageLib.end())
        if (auto it = lang->second.Lib.find(key); it != lang->second.Lib.end())
            return it->second;
    return key;
}

std::string ZAVLanguageCTL::GetLocalizedString(const std::string& key) {
    return Instance().getLocalizationText(key);
}

std::string ZAVLanguageCTL::GetCurrentLanguage() {
    return Instance().CurrentLanguageType;
}

void ZAVLanguageCTL::SetToChange(const std::string& displayName) {
    auto code = ToStroageStyle(displayName);
    if (!code)
        return;
    // Code and table change together, before the notice, so listeners that look texts up already
    // get the new language.
    CurrentLanguageType = *code;
    ReadExecelData(*code);
    engine::Settings::SetString(prefsStorageKey, *code);
    OnLanguageChangeCall.Invoke();
}

std::optional<std::string> ZAVLanguageCTL::ToStroageStyle(const std::string& displayName) {
    return Convert(displayName, "简体中文", "zh_CN", "English", "en_US");
}

std::optional<std::string> ZAVLanguageCTL::ToPresentStyle(const std::string& code) {
    return Convert(code, "zh_CN", "简体中文", "en_US", "English");
}

std::vector<std::string> ZAVLanguageCTL::SupportedLanguages() {
    std::vector<std::string> codes;
    std::error_code ec;
    auto folder = std::filesystem::path(engine::Resources::root()) / kTables;
    // With the error code overload a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".txt")
            codes.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting by code puts "English" (en_US) before "简体中文"
    // (zh_CN).
    std::sort(codes.begin(), codes.end());
    std::vector<std::string> names;
    // A table with another name, such as "ja_JP.txt", is logged by Convert and left out.
    for (auto& code : codes)
        if (auto name = ToPresentStyle(code))
            names.push_back(*name);
    return names;
}

std::map<std::string, std::string> ZAVLanguageCTL::ReadRows(const std::string& text) {
    std::map<std::string, std::string> rows;
    size_t start = 0;
    // The "<=" admits a last line without a line break; setting start to size + 1 below then ends
    // the loop.
    for (int line = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        if (line == 0)
            continue; // header
        // Files with CRLF line ends would otherwise carry the '\r' into the last text.
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        auto comma = row.find(',');
        // Blank lines and lines without a text are skipped; a repeated key keeps its first text.
        if (comma == std::string::npos)
            continue;
        std::string key = row.substr(0, comma);
        auto next = row.find(',', comma + 1);
        // The text ends at the second comma, and quotes have no meaning: "a,b,c" gives key "a" and
        // text "b".
        std::string value =
            row.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        // emplace does not overwrite, which is what keeps the first text; rows with an empty key
        // are filed under "test".
        rows.emplace(key.empty() ? "test" : key, value);
    }
    return rows;
}

// Does not touch CurrentLanguageType: reading another code by itself makes every lookup miss and
// show its key.
void ZAVLanguageCTL::ReadExecelData(const std::string& code) {
    LanguageLib.clear();
    auto text = engine::Resources::LoadText(std::string(kTables) + "/" + code);
    if (!text)
        engine::Log::Error("[ZAVLanguageCTL]: no text table for " + code + "; keys are shown as they are");
    // A failed read still stores an entry, with no rows.
    LanguageLib[code] = ZAVLocalLanguage{code, text ? ReadRows(*text) : std::map<std::string, std::string>{}};
}

} // namespace vr

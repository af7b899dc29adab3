/*
 * Holds the table of texts for one language and answers lookups by id. Construction picks the
 * stored code or the default and loads its table through Load, which puts the default table in
 * place of an unreadable one. Later switches replace the table and currentType together and then
 * run OnLanguageChangeCall, so listeners that ask for their text again get the new words.
 */
#include "shell/localization/LauguageMgr.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/services/DeviceInfoController.h"
#include "shell/settings/PrefstoreManager.h"

#include <cstdlib>

namespace vr {

namespace {
// The system language by its English name, as the start-up log has always shown it.
std::string SystemLanguageName() {
    // LANG "zh_CN.UTF-8" is cut to "zh" and gives "Chinese"; an unset LANG, or one such as "C",
    // gives "Unknown".
    const char* lang = std::getenv("LANG");
    std::string code = lang ? std::string(lang).substr(0, 2) : std::string();
    static const std::map<std::string, std::string> names{
        {"zh", "Chinese"}, {"en", "English"},  {"de", "German"},
        {"es", "Spanish"}, {"ja", "Japanese"}, {"ko", "Korean"},
    };
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}
} // namespace

LauguageMgr::LauguageMgr() {
    engine::Log::Info("系统语言：" + SystemLanguageName());
    std::string code = PrefstoreManager::Instance().GetStringWithType(PrefstoreType::Language);
    if (code.empty())
        code = kDefaultCode;
    // Load may answer with another code than it was given, so its result is kept rather than the
    // stored code.
    currentType = Load(code);
}

LauguageMgr& LauguageMgr::GetInstance() {
    return engine::Engine::Current().Service<LauguageMgr>();
}

std::string LauguageMgr::Load(const std::string& code) {
    ConfigManagerByJson table("Localization/" + code);
    if (table.ok()) {
        // Replaces the whole map, so no text of the earlier language remains under an id the new
        // table lacks.
        DicLauguageCache = table.AppSetting();
        return code;
    }
    // The default has no further table to fall back to, so this case ends with an empty cache and
    // each ShowText then gives nullopt.
    if (code == kDefaultCode) {
        engine::Log::Error("[LauguageMgr]: " + table.error() + "; no texts can be shown");
        DicLauguageCache.clear();
        return code;
    }
    // A bad stored code must not fail every later start: the default table also rewrites the setting.
    ConfigManagerByJson fallback(std::string("Localization/") + kDefaultCode);
    engine::Log::Error("[LauguageMgr]: " + table.error() + "; showing " + kDefaultCode + " texts" +
                       (fallback.ok() ? "" : " (which cannot be read either: " + fallback.error() + ")"));
    DicLauguageCache = fallback.AppSetting();
    // Naming the default rather than the requested code keeps currentType in step with the texts
    // in the cache.
    return kDefaultCode;
}

std::optional<std::string> LauguageMgr::ShowText(const std::string& id, const std::vector<TextArg>& args) {
    // An empty id gives nullopt without a log line, unlike an id the table lacks.
    if (id.empty())
        return std::nullopt;
    auto it = DicLauguageCache.find(id);
    // An entry with an empty text counts as missing. Without arguments the text skips TextFormat,
    // so its braces, even "{{", come out as written.
    if (it != DicLauguageCache.end() && !it->second.empty())
        return args.empty() ? it->second : TextFormat::Format(it->second, args);
    engine::Log::Warning("vr::LauguageMgr/ShowText()/ Query is Null!  Parameter lauguageID: " + id);
    return std::nullopt;
}

bool LauguageMgr::SwitchLauguageWithFileName(const std::string& code) {
    ConfigManagerByJson table("Localization/" + code);
    if (!table.ok()) {
        // The user asked for that language only: what shows now, and the stored choice, stay.
        engine::Log::Error("[LauguageMgr]: " + table.error() + "; the language stays " + currentType);
        return false;
    }
    // Cache and code are both set before the notice, because listeners call ShowText from inside
    // Invoke.
    DicLauguageCache = table.AppSetting();
    currentType = code;
    OnLanguageChangeCall.Invoke();
    return true;
}

// Normally returns what the constructor or the last switch set. The rest runs when currentType is
// empty and works out a code without loading its table, so DicLauguageCache stays as it is.
std::string LauguageMgr::GetCurrentType() {
    if (!currentType.empty())
        return currentType;
    std::string code = PrefstoreManager::Instance().GetStringWithType(PrefstoreType::Language);
    if (code.empty() && engine::Application::platform() == engine::PlatformProfile::AndroidPhone)
        code = DeviceInfoController::Instance().GetLanguage();
    currentType = code.empty() ? kDefaultCode : code;
    return currentType;
}

LanguageType LauguageMgr::CurrentType() {
    static const std::map<std::string, LanguageType> types{
        {"zh_CN", LanguageType::zh_CN}, {"en_US", LanguageType::en_US}, {"de_DE", LanguageType::de_DE},
        {"es_ES", LanguageType::es_ES}, {"ja_JP", LanguageType::ja_JP}, {"ko_KR", LanguageType::ko_KR},
    };
    // The match is exact: a code outside the six, such as "en", is reported as zh_CN.
    auto it = types.find(GetCurrentType());
    return it == types.end() ? LanguageType::zh_CN : it->second;
}

} // namespace vr

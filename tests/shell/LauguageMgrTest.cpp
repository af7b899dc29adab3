/*
 * Tests the choice of language and the texts behind it in two parts. The first runs the language
 * manager on small tables written by the test, and follows the current code, the shown text and
 * the stored choice through first start, switching, restart and broken tables. The second part
 * uses the app's own tables: it compares the six languages with one another, then scans sources
 * and templates for the ids they look up and demands that the tables hold them. The stored choice
 * links the tests of the first part, since a newly started manager begins from it.
 */
#include "shell/localization/LauguageMgr.h"
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "shell/settings/PrefstoreManager.h"

#include "Fixture.h"
#include "engine/app/Settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace {

using vr::LauguageMgr;

class LauguageMgrTest : public ::testing::Test {
protected:
    engine::testing::World world;
    // Built after world, whose root holds its folder. SetUp then writes the tables before a test
    // first asks for the manager, which needs them to load.
    shelltest::OwnResources res{world};
    void SetUp() override {
        res.Table("zh_CN", {{"hello", "你好"}, {"count", "共{0}个"}});
        res.Table("en_US", {{"hello", "Hello"}, {"count", "{0} in all"}});
    }
    // Reads the stored choice, not the manager's current one, so a test can tell whether a change
    // would last beyond a restart.
    std::string Language() {
        return vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::Language);
    }
};

// LANG is set to English and an English table exists, so the Chinese result cannot come from a
// missing alternative.
TEST_F(LauguageMgrTest, AFreshInstallShowsChineseWhateverTheDeviceLanguage) {
    ::setenv("LANG", "en_US.UTF-8", 1);
    auto& mgr = LauguageMgr::GetInstance();
    EXPECT_EQ(mgr.GetCurrentType(), "zh_CN");
    EXPECT_EQ(mgr.CurrentType(), vr::LanguageType::zh_CN);
    EXPECT_EQ(mgr.ShowText("hello"), "你好");
    EXPECT_EQ(Language(), "zh_CN");
    // Six codes are listed although the folder has just two tables, so the list does not depend on
    // which files exist.
    EXPECT_EQ(mgr.LauguageTypes,
              (std::vector<std::string>{"zh_CN", "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"}));
}

TEST_F(LauguageMgrTest, SwitchStoresTheCodeRunsTheNoticeAndHoldsAfterARestart) {
    int notices = 0;
    LauguageMgr::GetInstance().OnLanguageChangeCall.Add([&] { ++notices; });
    LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Language(), "en_US");
    EXPECT_EQ(LauguageMgr::GetInstance().ShowText("hello"), "Hello");
    EXPECT_EQ(LauguageMgr::GetInstance().CurrentType(), vr::LanguageType::en_US);

    // The restart stands for closing and reopening the app, so the manager is fetched anew
    // afterwards. The second OwnResources points at the same default folder and writes nothing,
    // since the tables from SetUp are still there.
    world.Restart();
    shelltest::OwnResources again(world);
    EXPECT_EQ(LauguageMgr::GetInstance().GetCurrentType(), "en_US");
    EXPECT_EQ(LauguageMgr::GetInstance().ShowText("hello"), "Hello");
}

TEST_F(LauguageMgrTest, ShowTextOfAnUnknownIdIsNullAndLogsOneLine) {
    auto& mgr = LauguageMgr::GetInstance();
    // Cleared after the manager is up, so that lines logged during its start do not count towards
    // the single one expected.
    world.log().Clear();
    // An unknown id gives no value at all, which a caller can tell apart from a text that happens
    // to be empty.
    EXPECT_EQ(mgr.ShowText("no_such_id"), std::nullopt);
    EXPECT_EQ(world.log().Lines().size(), 1u);
    EXPECT_TRUE(world.log().Contains("/ShowText()/ Query is Null!  Parameter lauguageID: no_such_id"));
    EXPECT_EQ(mgr.ShowText(""), std::nullopt);
}

TEST_F(LauguageMgrTest, ArgumentsFillPlaceholdersAndNoArgumentsLeaveThem) {
    auto& mgr = LauguageMgr::GetInstance();
    // The argument replaces {0} in the stored text, so 3 gives "共3个". Without arguments the
    // placeholder is returned as it stands.
    EXPECT_EQ(mgr.ShowText("count", {3}), "共3个");
    EXPECT_EQ(mgr.ShowText("count"), "共{0}个");
}

TEST_F(LauguageMgrTest, ABadStoredTableFallsBackToChineseWithOneLineAndIsMended) {
    // Each row is a different way for the stored table to fail. A row with no text writes no file,
    // which covers the missing table.
    const std::vector<std::pair<const char*, std::string>> broken{
        {"missing", ""},
        {"not json", "{\"ConfigInfo\": ["},
        {"repeated key", R"({"ConfigInfo":[{"Key":"a","Value":"1"},{"Key":"a","Value":"2"}]})"},
        {"no ConfigInfo", R"({"Other":[]})"},
        {"value not a text", R"({"ConfigInfo":[{"Key":"a","Value":3}]})"},
    };
    for (auto& [what, text] : broken) {
        // The stored language is read when the manager starts, so each row needs a restart. It
        // also gets a folder named after it, so that no row finds a table written by another.
        world.Restart();
        shelltest::OwnResources fresh(world, what);
        fresh.Table("zh_CN", {{"hello", "你好"}});
        if (!text.empty())
            fresh.Write("Localization/de_DE.json", text);
        // The choice is written straight to the settings, since a switch through the manager would
        // refuse a table it cannot load.
        engine::Settings::SetString("Language", "de_DE");
        world.log().Clear();

        auto& mgr = LauguageMgr::GetInstance();
        EXPECT_EQ(mgr.GetCurrentType(), "zh_CN") << what;
        EXPECT_EQ(mgr.ShowText("hello"), "你好") << what;
        EXPECT_EQ(world.log().Matching("Parameter jsonPath=Localization/de_DE").size(), 1u) << what;
        // The fallback is stored too. If de_DE stayed there, each later start would hit the same
        // broken table and log again.
        EXPECT_EQ(Language(), "zh_CN") << what << ": the next start must not fail again";
    }
}

TEST_F(LauguageMgrTest, AFailedSwitchKeepsTheLanguageItsTextsAndTheStoredChoice) {
    res.Write("Localization/ja_JP.json", "not json");
    auto& mgr = LauguageMgr::GetInstance();
    // Starting from English separates keeping the language from falling back to the default, which
    // would show as zh_CN.
    mgr.SwitchLauguageWithFileName("en_US");
    int notices = 0;
    // Added after the switch to English, so that successful change is not counted and the expected
    // number is 0.
    mgr.OnLanguageChangeCall.Add([&] { ++notices; });
    world.log().Clear();

    // The two codes fail in different ways: ja_JP has a file that is not JSON, and ko_KR has no
    // file. Each failure logs one line, hence the two lines expected below.
    for (const char* code : {"ja_JP", "ko_KR"}) {
        EXPECT_FALSE(mgr.SwitchLauguageWithFileName(code)) << code;
        EXPECT_EQ(mgr.GetCurrentType(), "en_US") << code;
        EXPECT_EQ(mgr.ShowText("hello"), "Hello") << code;
        EXPECT_EQ(Language(), "en_US") << code;
    }
    EXPECT_EQ(world.log().Lines().size(), 2u);
    EXPECT_EQ(notices, 0) << "nothing changed";
}

TEST_F(LauguageMgrTest, CurrentTypeMapsTheSixCodesAndAnythingElseToChinese) {
    // The last two rows are the fallback: an unknown code, and a known one in the wrong case,
    // which shows that the comparison is exact.
    const std::vector<std::pair<std::string, vr::LanguageType>> cases{
        {"zh_CN", vr::LanguageType::zh_CN}, {"en_US", vr::LanguageType::en_US},
        {"de_DE", vr::LanguageType::de_DE}, {"es_ES", vr::LanguageType::es_ES},
        {"ja_JP", vr::LanguageType::ja_JP}, {"ko_KR", vr::LanguageType::ko_KR},
        {"fr_FR", vr::LanguageType::zh_CN}, {"en_us", vr::LanguageType::zh_CN},
    };
    auto& mgr = LauguageMgr::GetInstance();
    for (auto& [code, type] : cases) {
        // The code is set directly, without loading a table, so codes that have no table here can
        // be tried as well.
        mgr.currentType = code;
        EXPECT_EQ(mgr.CurrentType(), type) << code;
    }
}

constexpr const char* kCodes[] = {"zh_CN", "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"};

// Collects the distinct placeholders of a text. Being a set, it ignores order and repetition, so a
// translation may turn "{0} of {1}" into "{1}: {0}" but may not lose or add a number.
std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+\})");
    std::set<std::string> found;
    // A default-constructed sregex_iterator marks the end of the matches.
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

TEST(LocalisationTables, AllSixParseWithTheSameKeysAndPlaceholders) {
    // No OwnResources is made here, so the tables come from the resources the world itself
    // provides.
    engine::testing::World world;
    vr::ConfigManagerByJson zh("Localization/zh_CN");
    ASSERT_TRUE(zh.ok()) << zh.error();
    for (const char* code : kCodes) {
        vr::ConfigManagerByJson other(std::string("Localization/") + code);
        ASSERT_TRUE(other.ok()) << other.error();
        for (auto& [key, text] : zh.AppSetting()) {
            auto it = other.AppSetting().find(key);
            ASSERT_TRUE(it != other.AppSetting().end() && !it->second.empty()) << code << " lacks " << key;
            EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << code << " " << key;
        }
        // The loop has shown that the other table holds every key of zh_CN. With equal counts it
        // can hold no further ones, so the two sets of keys are the same.
        EXPECT_EQ(other.GetAppSettingMaxNumber(), zh.GetAppSettingMaxNumber())
            << code << " has keys zh_CN lacks";
    }
}

// The ids the app passes to its text lookups, each with the file it was seen in. Ids in code are
// written as literals at the lookup (ShowText, a form's Show, a tip opened with a key); in templates
// they are the keys of the localised text components.
struct AskedIds {
    // Filled with emplace, which keeps the first entry, so an id used in several places is
    // reported with the first one found.
    std::map<std::string, std::string> tables; // id -> where (the six JSON tables)
    std::map<std::string, std::string> older;  // key -> where (the older comma tables)
};

// Walks a template recursively and picks up keys by component type: KeyValue of ZAVLocalization
// for the six tables, index of ZAVLocalText for the older one. Empty KeyValue entries are skipped,
// as they ask for no text.
void CollectTemplateIds(const nlohmann::json& node, const std::string& where, AskedIds& ids) {
    if (node.is_object()) {
        std::string type = node.value("type", "");
        if (type == "ZAVLocalization" && node.contains("KeyValue") && node["KeyValue"].is_string() &&
            !node["KeyValue"].get<std::string>().empty())
            ids.tables.emplace(node["KeyValue"].get<std::string>(), where);
        if (type == "ZAVLocalText" && node.contains("index") && node["index"].is_string())
            ids.older.emplace(node["index"].get<std::string>(), where);
    }
    // This covers objects and arrays alike, so components are found at any depth. A template that
    // failed to parse is neither, and adds nothing.
    if (node.is_structured())
        for (const auto& child : node)
            CollectTemplateIds(child, where, ids);
}

// The literal first argument of every call of `name` in the text; `unqualified` skips member and scoped
// calls of that name (a form's own Show, not a toast's); `lastArgTrue` keeps calls whose last argument is
// true (a tip opened with a key).
std::vector<std::string> LiteralArguments(const std::string& text, const std::string& name, bool unqualified,
                                          bool lastArgTrue) {
    std::vector<std::string> found;
    // The bracket is part of the search text, so looking for Show does not stop at ShowText.
    const std::string call = name + "(";
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        // The character before the match decides whether it is the whole name: "OnShow(" is
        // rejected because of the n. With unqualified set, "tip.Show(" and "tip->Show(" are
        // rejected as well. A match at the very start is treated as if a space came before it.
        char before = at ? text[at - 1] : ' ';
        if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' ||
            (unqualified && (before == '.' || before == ':' || before == '>')))
            continue;
        // Line breaks are skipped too, so an argument wrapped onto the next line is still found.
        // An argument that does not start with a quote is a variable or an expression, and its id
        // cannot be read from the text.
        size_t open = text.find_first_not_of(" \t\n", at + call.size());
        if (open == std::string::npos || text[open] != '"')
            continue;
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        // The rest of the statement is stripped of white space before its ending is compared. For
        // example, ("some_id", 2, true); leaves ",2,true) after the id's closing quote and is
        // kept, while one ending in false is dropped.
        if (lastArgTrue) {
            size_t end = text.find(';', close);
            std::string rest = text.substr(close, end - close);
            rest.erase(
                std::remove_if(rest.begin(), rest.end(), [](unsigned char c) { return std::isspace(c); }),
                rest.end());
            if (!rest.ends_with(",true)"))
                continue;
        }
        found.push_back(text.substr(open + 1, close - open - 1));
    }
    return found;
}

AskedIds CollectAskedIds(size_t& filesRead) {
    // The macro names the resources folder, and its parent is taken as the root that holds both
    // src and resources.
    const std::filesystem::path root = std::filesystem::path(VIDRO_RESOURCES).parent_path();
    AskedIds ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string where = std::filesystem::relative(entry.path(), root).string();
        for (auto& id : LiteralArguments(text, "ShowText", false, false))
            ids.tables.emplace(id, where);
        for (auto& id : LiteralArguments(text, "Show", true, false))
            ids.tables.emplace(id, where);
        for (auto& id : LiteralArguments(text, "OpenTipViewWithText", false, true))
            ids.tables.emplace(id, where);
        // These two lookups read the older table, so their keys go into the other map and are
        // checked separately.
        for (const char* older : {"GetLocalizedString", "getLocalizationText"})
            for (auto& key : LiteralArguments(text, older, false, false))
                ids.older.emplace(key, where);
        ++filesRead;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "resources")) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a file that does not parse yields a discarded value, and the
        // scan goes on with the next one.
        auto j = nlohmann::json::parse(in, nullptr, false);
        CollectTemplateIds(j, std::filesystem::relative(entry.path(), root).string(), ids);
        ++filesRead;
    }
    return ids;
}

// A text the code asks for and no table holds shows nothing on screen: every id the built code uses
// must be in all six tables, and every older key in the English comma table.
TEST(LocalisationTables, HoldEveryIdTheCodeAndTemplatesAskFor) {
    engine::testing::World world;
    size_t filesRead = 0;
    AskedIds asked = CollectAskedIds(filesRead);
    // A scan that found nothing would let the loops below pass without checking anything. The file
    // count guards against a wrong folder, and the known id "ratio_switch" against a search that
    // no longer matches.
    ASSERT_GT(filesRead, 100u) << "the sources were not found";
    ASSERT_TRUE(asked.tables.count("ratio_switch")) << "the scan misses lookups it should see";
    for (const char* code : kCodes) {
        vr::ConfigManagerByJson table(std::string("Localization/") + code);
        ASSERT_TRUE(table.ok()) << table.error();
        for (const auto& [id, where] : asked.tables) {
            auto it = table.AppSetting().find(id);
            // An entry with an empty text counts as missing. The message names the file that asked
            // for the id, and the loop goes on, so one run lists all the gaps.
            EXPECT_TRUE(it != table.AppSetting().end() && !it->second.empty())
                << code << " lacks \"" << id << "\", asked for in " << where;
        }
    }
    // For a key it does not hold, the older lookup is expected to hand back the key itself, so an
    // answer equal to the key is taken as missing.
    vr::ZAVLanguageCTL older;
    older.SetToChange("English");
    for (const auto& [key, where] : asked.older)
        EXPECT_NE(older.getLocalizationText(key), key)
            << "en_US.txt lacks \"" << key << "\", asked for in " << where;
}

} // namespace

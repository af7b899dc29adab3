/*
 * Exercises the text lookup that picks a language from the stored "PrefsLanguage" code, loads that
 * language's key and text table, and answers with the key itself when no row matches. The fixture
 * writes small tables of its own, while the last test loads the tables that ship with the program.
 * The stored code has to be set before the first lookup, because that lookup decides which table
 * is read.
 */
#include "shell/localization/ZAVLanguageCTL.h"
#include "shell/localization/LauguageMgr.h"

#include "Fixture.h"
#include "engine/app/Settings.h"

#include <gtest/gtest.h>

namespace {

using vr::ZAVLanguageCTL;

class ZAVLanguageCTLTest : public ::testing::Test {
protected:
    engine::testing::World world;
    shelltest::OwnResources res{world};
    void SetUp() override {
        res.Write("Localization/Txts/zh_CN.txt", "key,text\n的音乐,的音乐\n");
        // The rows deliberately mix both line endings, an empty key, a blank line, a line without
        // a comma, a surplus field, a repeated key and an empty text.
        res.Write("Localization/Txts/en_US.txt", "key,text\r\n"
                                                 "的音乐,'s music\r\n"
                                                 ",no key\n"
                                                 "\n"
                                                 "no comma here\n"
                                                 "三,three,extra\n"
                                                 "三,again\n"
                                                 "空,\n");
        res.Table("zh_CN", {});
    }
};

TEST_F(ZAVLanguageCTLTest, AStoredCodeOutsideTheTwoBecomesChineseAndIsWrittenBack) {
    engine::Settings::SetString("PrefsLanguage", "de_DE");
    EXPECT_EQ(ZAVLanguageCTL::GetCurrentLanguage(), "zh_CN");
    // The replacement is saved as well as returned, so the unsupported code is gone from the
    // settings after one read.
    EXPECT_EQ(engine::Settings::GetString("PrefsLanguage"), "zh_CN");
    EXPECT_EQ(ZAVLanguageCTL::GetLocalizedString("的音乐"), "的音乐");
}

TEST_F(ZAVLanguageCTLTest, ReadsKeyCommaTextLinesAndShowsMissingKeysThemselves) {
    engine::Settings::SetString("PrefsLanguage", "en_US");
    auto& ctl = ZAVLanguageCTL::Instance();
    // A row with an empty text differs from a missing row: the first shows nothing, the second
    // shows its key. The header would map "key" to "text", so getting "key" back proves it was
    // skipped.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"的音乐", "'s music"}, // carriage return dropped
        {"test", "no key"},     // an empty key is stored as "test"
        {"三", "three"},        // further fields ignored, first text kept
        {"空", ""},
        {"key", "key"}, // the header is not a row
        {"no comma here", "no comma here"},
        {"未知", "未知"},
    };
    for (auto& [key, text] : cases)
        EXPECT_EQ(ctl.getLocalizationText(key), text) << key;
    // Looking up texts loads the table of the current language alone; the Chinese one is not read
    // along with it.
    EXPECT_EQ(ctl.LanguageLib.size(), 1u);
}

TEST_F(ZAVLanguageCTLTest, SetToChangeStoresItsOwnSettingOnlyAndRunsItsNotice) {
    auto& ctl = ZAVLanguageCTL::Instance();
    // The other language manager is brought up before the change, so the checks below can show
    // that its type and its "Language" setting do not follow.
    vr::LauguageMgr::GetInstance();
    int notices = 0;
    ctl.OnLanguageChangeCall.Add([&] { ++notices; });

    // The argument is the name shown to the user, not the code; "English" is stored as en_US.
    ctl.SetToChange("English");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(engine::Settings::GetString("PrefsLanguage"), "en_US");
    EXPECT_EQ(ctl.getLocalizationText("的音乐"), "'s music");
    EXPECT_EQ(vr::LauguageMgr::GetInstance().GetCurrentType(), "zh_CN");
    EXPECT_EQ(engine::Settings::GetString("Language"), "zh_CN");

    world.log().Clear();
    // An unknown name leaves the language as it was and runs no notice, so the count stays at 1
    // and the log carries the only sign of the call.
    ctl.SetToChange("Deutsch");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(ZAVLanguageCTL::GetCurrentLanguage(), "en_US");
    EXPECT_TRUE(world.log().Contains("Not expected direction value:"));
}

TEST_F(ZAVLanguageCTLTest, StyleConversionsAndSupportedLanguages) {
    EXPECT_EQ(ZAVLanguageCTL::ToStroageStyle("简体中文"), "zh_CN");
    EXPECT_EQ(ZAVLanguageCTL::ToPresentStyle("en_US"), "English");
    // A code without a display name gives no value at all, so callers have to test the result
    // before using it.
    EXPECT_EQ(ZAVLanguageCTL::ToPresentStyle("ko_KR"), std::nullopt);
    EXPECT_EQ(ZAVLanguageCTL::SupportedLanguages(), (std::vector<std::string>{"English", "简体中文"}));
}

TEST(ZAVLanguageCTLTables, AMissingTableShowsKeysAndLogsOnce) {
    engine::testing::World world;
    shelltest::OwnResources empty(world);
    EXPECT_EQ(ZAVLanguageCTL::GetLocalizedString("的音乐"), "的音乐");
    // A failed load is reported once, even though the lookup still returns a usable text.
    EXPECT_EQ(world.log().Matching("[ZAVLanguageCTL]").size(), 1u);
}

TEST(ZAVLanguageCTLTables, TheShippedTablesLoad) {
    engine::testing::World world;
    for (const char* code : {"zh_CN", "en_US"}) {
        // Loading by code adds to the library whatever the current language is, and both tables
        // have to parse without a log line.
        ZAVLanguageCTL::Instance().ReadExecelData(code);
        EXPECT_EQ(ZAVLanguageCTL::Instance().LanguageLib.count(code), 1u);
    }
    EXPECT_TRUE(world.log().Lines().empty()) << world.log().Text();
    EXPECT_EQ(ZAVLanguageCTL::SupportedLanguages().size(), 2u);
}

} // namespace

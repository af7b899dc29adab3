#include "shell/localization/LauguageMgr.h"
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/settings/PrefstoreManager.h"

#include "Fixture.h"
#include "engine/app/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using vr::LauguageMgr;

class LauguageMgrTest : public ::testing::Test {
protected:
    engine::testing::World world;
    shelltest::OwnResources res{world};
    void SetUp() override {
        res.Table("zh_CN", {{"hello", "你好"}, {"count", "共{0}个"}});
        res.Table("en_US", {{"hello", "Hello"}, {"count", "{0} in all"}});
    }
    std::string Language() {
        return vr::PrefstoreManager::Instance().GetStringWithType(vr::PrefstoreType::Language);
    }
};

TEST_F(LauguageMgrTest, AFreshInstallShowsChineseWhateverTheDeviceLanguage) {
    ::setenv("LANG", "en_US.UTF-8", 1);
    auto& mgr = LauguageMgr::GetInstance();
    EXPECT_EQ(mgr.GetCurrentType(), "zh_CN");
    EXPECT_EQ(mgr.CurrentType(), vr::LanguageType::zh_CN);
    EXPECT_EQ(mgr.ShowText("hello"), "你好");
    EXPECT_EQ(Language(), "zh_CN");
    EXPECT_EQ(mgr.LauguageTypes, (std::vector<std::string>{"zh_CN"}));
}

TEST_F(LauguageMgrTest, SwitchStoresTheCodeRunsTheNoticeAndHoldsAfterARestart) {
    int notices = 0;
    LauguageMgr::GetInstance().OnLanguageChangeCall.Add([&] { ++notices; });
    LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Language(), "en_US");
    EXPECT_EQ(LauguageMgr::GetInstance().ShowText("hello"), "Hello");
    EXPECT_EQ(LauguageMgr::GetInstance().CurrentType(), vr::LanguageType::en_US);

    world.Restart();
    shelltest::OwnResources again(world);
    EXPECT_EQ(LauguageMgr::GetInstance().GetCurrentType(), "en_US");
    EXPECT_EQ(LauguageMgr::GetInstance().ShowText("hello"), "Hello");
}

TEST_F(LauguageMgrTest, ShowTextOfAnUnknownIdIsNullAndLogsOneLine) {
    auto& mgr = LauguageMgr::GetInstance();
    world.log().Clear();
    EXPECT_EQ(mgr.ShowText("no_such_id"), std::nullopt);
    EXPECT_EQ(world.log().Lines().size(), 1u);
    EXPECT_TRUE(world.log().Contains("/ShowText()/ Query is Null!  Parameter lauguageID: no_such_id"));
    EXPECT_EQ(mgr.ShowText(""), std::nullopt);
}

TEST_F(LauguageMgrTest, ArgumentsFillPlaceholdersAndNoArgumentsLeaveThem) {
    auto& mgr = LauguageMgr::GetInstance();
    EXPECT_EQ(mgr.ShowText("count", {3}), "共3个");
    EXPECT_EQ(mgr.ShowText("count"), "共{0}个");
}

TEST_F(LauguageMgrTest, ABadStoredTableFallsBackToChineseWithOneLineAndIsMended) {
    const std::vector<std::pair<const char*, std::string>> broken{
        {"missing", ""},
        {"not json", "{\"ConfigInfo\": ["},
        {"repeated key", R"({"ConfigInfo":[{"Key":"a","Value":"1"},{"Key":"a","Value":"2"}]})"},
        {"no ConfigInfo", R"({"Other":[]})"},
        {"value not a text", R"({"ConfigInfo":[{"Key":"a","Value":3}]})"},
    };
    for (auto& [what, text] : broken) {
        world.Restart();
        shelltest::OwnResources fresh(world, what);
        fresh.Table("zh_CN", {{"hello", "你好"}});
        if (!text.empty())
            fresh.Write("Localization/de_DE.json", text);
        engine::Settings::SetString("Language", "de_DE");
        world.log().Clear();

        auto& mgr = LauguageMgr::GetInstance();
        EXPECT_EQ(mgr.GetCurrentType(), "zh_CN") << what;
        EXPECT_EQ(mgr.ShowText("hello"), "你好") << what;
        EXPECT_EQ(world.log().Matching("Parameter jsonPath=Localization/de_DE").size(), 1u) << what;
        EXPECT_EQ(Language(), "zh_CN") << what << ": the next start must not fail again";
    }
}

TEST_F(LauguageMgrTest, SwitchingToABrokenTableFallsBackToChinese) {
    res.Write("Localization/ja_JP.json", "not json");
    auto& mgr = LauguageMgr::GetInstance();
    mgr.SwitchLauguageWithFileName("en_US");
    int notices = 0;
    mgr.OnLanguageChangeCall.Add([&] { ++notices; });
    world.log().Clear();

    mgr.SwitchLauguageWithFileName("ja_JP");
    EXPECT_EQ(mgr.GetCurrentType(), "zh_CN");
    EXPECT_EQ(mgr.ShowText("hello"), "你好");
    EXPECT_EQ(world.log().Lines().size(), 1u);
    EXPECT_EQ(notices, 1);
}

TEST_F(LauguageMgrTest, CurrentTypeMapsTheSixCodesAndAnythingElseToChinese) {
    const std::vector<std::pair<std::string, vr::LanguageType>> cases{
        {"zh_CN", vr::LanguageType::zh_CN}, {"en_US", vr::LanguageType::en_US},
        {"de_DE", vr::LanguageType::de_DE}, {"es_ES", vr::LanguageType::es_ES},
        {"ja_JP", vr::LanguageType::ja_JP}, {"ko_KR", vr::LanguageType::ko_KR},
        {"fr_FR", vr::LanguageType::zh_CN}, {"en_us", vr::LanguageType::zh_CN},
    };
    auto& mgr = LauguageMgr::GetInstance();
    for (auto& [code, type] : cases) {
        mgr.currentType = code;
        EXPECT_EQ(mgr.CurrentType(), type) << code;
    }
}

TEST(LocalisationTables, AllSixParseAndNoneLacksAKeyOfTheChineseTable) {
    engine::testing::World world;
    vr::ConfigManagerByJson zh("Localization/zh_CN");
    ASSERT_TRUE(zh.ok()) << zh.error();
    for (const char* code : {"en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"}) {
        vr::ConfigManagerByJson other(std::string("Localization/") + code);
        ASSERT_TRUE(other.ok()) << other.error();
        for (auto& [key, text] : zh.AppSetting()) {
            auto it = other.AppSetting().find(key);
            EXPECT_TRUE(it != other.AppSetting().end() && !it->second.empty()) << code << " lacks " << key;
        }
        EXPECT_EQ(other.GetAppSettingMaxNumber(), zh.GetAppSettingMaxNumber())
            << code << " has keys zh_CN lacks";
    }
}

} // namespace

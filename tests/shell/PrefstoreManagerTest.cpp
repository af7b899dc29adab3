/*
 * Drives the typed preference accessors and the string-keyed readers against one settings store,
 * so a value written on one side can be checked from the other. Each test that touches the store
 * builds a World first and expects it to begin without stored keys. The accessor is a process-wide
 * instance, fetched again after a restart instead of being held across it.
 */
#include "shell/settings/PrefstoreManager.h"
#include "shell/settings/SettingKeys.h"

#include "engine/app/Settings.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using vr::PrefstoreManager;
using vr::PrefstoreType;

TEST(PrefstoreManager, AbsentKeysYieldTheReadersDefaults) {
    engine::testing::World world;
    auto& prefs = PrefstoreManager::Instance();
    EXPECT_EQ(prefs.GetStringWithType(PrefstoreType::Language), "");
    EXPECT_EQ(prefs.GetIntWithType(PrefstoreType::IS_FIRST_START, -1), -1);
    EXPECT_EQ(prefs.GetFloatWithType(PrefstoreType::RATIO), -1.0f);
    EXPECT_EQ(vr::SettingKeys::GetInt(vr::SettingKeys::ServerType), 0);
    // RATIO reads as -1.0 through the typed float getter but as 1 here, so the default belongs to
    // the reader and not to the stored key.
    EXPECT_EQ(vr::SettingKeys::GetInt(vr::SettingKeys::RATIO), 1);
    EXPECT_TRUE(vr::SettingKeys::IsSwitchOn(vr::SettingKeys::DanMuSwitch));
}

TEST(PrefstoreManager, WritesUnderTheTypeNameAndSurvivesARestart) {
    engine::testing::World world;
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::IS_FIRST_START, 1);
    PrefstoreManager::Instance().SetStringWithType(PrefstoreType::CALENDAR_EVENT_ID, "77");
    PrefstoreManager::Instance().SetFloatWithType(PrefstoreType::Live_RATIO, 2.5f);
    world.Restart();

    // Reading by literal string after the restart proves two things at once: the key is the type's
    // own name, and the value reached lasting storage.
    EXPECT_EQ(engine::Settings::GetInt("IS_FIRST_START", -1), 1);
    EXPECT_EQ(engine::Settings::GetString("CALENDAR_EVENT_ID"), "77");
    EXPECT_EQ(PrefstoreManager::Instance().GetFloatWithType(PrefstoreType::Live_RATIO), 2.5f);
    PrefstoreManager::Instance().ClearWithType(PrefstoreType::CALENDAR_EVENT_ID);
    EXPECT_FALSE(engine::Settings::HasKey("CALENDAR_EVENT_ID"));
}

TEST(PrefstoreManager, ClearAllAlsoClearsLiteralKeysSoSwitchesReadOnAgain) {
    engine::testing::World world;
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::IS_FIRST_START, 1);
    engine::Settings::SetInt("DanMuSwitch", 0);
    engine::Settings::SetInt("ServerType", 3);
    // The switch must be off before the clear, because a missing key also reads as on and the
    // later check would then pass without ClearAll doing anything.
    ASSERT_FALSE(vr::SettingKeys::IsSwitchOn("DanMuSwitch"));

    PrefstoreManager::Instance().ClearAll();
    EXPECT_EQ(PrefstoreManager::Instance().GetIntWithType(PrefstoreType::IS_FIRST_START, -1), -1);
    EXPECT_TRUE(vr::SettingKeys::IsSwitchOn("DanMuSwitch"));
    EXPECT_EQ(vr::SettingKeys::GetInt("ServerType"), 0);
}

TEST(PrefstoreManager, EveryTypedKeyIsInTheKeyTableWithItsName) {
    // The cast walks the numeric values 1 to 7, so renumbering the enum or adding a type means
    // changing this range too.
    for (int v = 1; v <= 7; ++v) {
        auto key = vr::PrefstoreKey(static_cast<PrefstoreType>(v));
        EXPECT_NE(vr::SettingKeys::Find(key), nullptr) << key;
    }
    EXPECT_EQ(vr::PrefstoreKey(static_cast<PrefstoreType>(99)), "");
}

} // namespace

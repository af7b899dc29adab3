// The login and settings screens in every language: each text id they show has a text in all six
// tables, and the language list switches the shown texts at once.
#include "AccountFixture.h"

#include "engine/app/Settings.h"

#include <fstream>
#include <set>

namespace vr::testing {
namespace {

// Checks the language tables as files, then the language switch on the live settings page. The
// first test gathers text ids from the fixed list and from the form templates into one set and
// looks each up in each table. The second picks a language as a user does and compares the page
// with the language manager. These codes name the table files; they are also text ids themselves,
// and the settings page's list uses them as object names.
const char* const kCodes[] = {"zh_CN", "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"};

// The form templates of the login, onboarding and settings screens.
const char* const kTemplates[] = {
    "VESK/VESKCommon/VESKLogin/VESKLoginPanel.json",
    "VESK/VESKRecordScene/VESKDeleteAccount/VESKDeleteAccountPanel.json",
    "VESK/VESKCommon/VESKSignin/VESKSigninToastWindow.json",
    "VESK/VESKCommon/VESKSignin/VESKSigninMainWindow.json",
    "GenderPannel.json",
    "HeaderPannel.json",
    "NicknamePanel.json",
    "LoginPannel.json",
    "PhoneAreaPannel.json",
    "UI/Panel/LoginTipPanel.json",
    "ZAVPersonSettingPagePanel.json",
    "ZAVPersonSettingUnRegisterPanel.json",
    "ZAVPersonSettingAccountVerificationPanel.json",
    "ZAVPersonSettingChangePhoneNumberPanel.json",
    "ZAVPersonSettingChangePhoneNumberSuccessPanel.json",
};

// Ids the screens' code shows (tips, toasts, labels set by code).
const char* const kCodeIds[] = {
    "VESK_Email_IS_SURE",
    "VESK_Login_account_plh",
    "VESK_Login_account_tg",
    "VESK_Login_email_plh",
    "VESK_Login_email_tg",
    "code_get",
    "code_input_error",
    "code_input_placeholde",
    "code_send_success",
    "code_title",
    "input_username",
    "login",
    "login_description",
    "login_limit_1",
    "login_limit_2",
    "login_success",
    "login_tip",
    "login_title",
    "mobile_tip_1",
    "no_support_change_phone",
    "person_setting_open_source_code",
    "person_setting_privacy_policy",
    "person_setting_user_policy",
    "phone_input_placeholde",
    "phone_number_count_error",
    "phone_title",
    "register_success",
    "zh_CN",
    "en_US",
    "de_DE",
    "es_ES",
    "ja_JP",
    "ko_KR",
};

// Does not throw: a missing file or broken JSON gives a discarded value, which callers must check
// before they read from it.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Walks the whole tree, since a localised component can sit at any depth of a template.
void CollectKeys(const nlohmann::json& node, std::set<std::string>& ids) {
    if (node.is_object()) {
        // The contains test must come first: on a const object, operator[] with a missing key is
        // undefined behaviour.
        if (node.value("type", "") == "ZAVLocalization" && node.contains("KeyValue"))
            ids.insert(node["KeyValue"].get<std::string>());
        // A matching object is searched further too, so ids nested inside it are still found.
        for (const auto& [key, value] : node.items())
            CollectKeys(value, ids);
    } else if (node.is_array()) {
        for (const auto& value : node)
            CollectKeys(value, ids);
    }
}

class LocalisationTest : public AccountTest {};

TEST_F(LocalisationTest, EveryIdOfTheNewScreensHasATextInAllSixTables) {
    // A set, so an id used by several templates is checked once for each language.
    std::set<std::string> ids(std::begin(kCodeIds), std::end(kCodeIds));
    for (const char* file : kTemplates) {
        auto form = ReadJson(std::string(VIDRO_RESOURCES) + "/" + file);
        ASSERT_FALSE(form.is_discarded()) << file;
        CollectKeys(form, ids);
    }
    for (const char* code : kCodes) {
        auto table = ReadJson(std::string(VIDRO_RESOURCES) + "/Localization/" + code + ".json");
        ASSERT_FALSE(table.is_discarded()) << code;
        std::map<std::string, std::string> texts;
        // If a key is listed twice, the later value replaces the earlier one.
        for (const auto& entry : table["ConfigInfo"])
            texts[entry.value("Key", "")] = entry.value("Value", "");
        // Indexing the map creates an empty text for an unknown id, so a missing entry and an
        // empty one fail alike.
        for (const auto& id : ids)
            EXPECT_FALSE(texts[id].empty()) << id << " has no text in " << code;
    }
}

TEST_F(LocalisationTest, TheLanguageListSwitchesTheShownTextsAtOnceAndKeepsTheChoice) {
    LogIn();
    ui().ShowUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL);
    world.RunFrames(2);
    const char* page = PanelName::ZAV_PERSON_SETTING_PAGE_PANEL;
    world.Click(At(page, "GeneralTab"));
    world.Click(At(page, "LanguageRow"));
    world.RunFrames(1);
    ASSERT_NE(Find(page, "ko_KR"), nullptr) << "the list offers all six";
    // Kept from before the switch, to show below that the tab's label really changed.
    std::string chinese = TextOf(page, "GeneralTab");

    world.Click(At(page, "de_DE"));
    world.RunFrames(1);
    EXPECT_EQ(LauguageMgr::GetInstance().GetCurrentType(), "de_DE");
    EXPECT_EQ(engine::Settings::GetString("Language"), "de_DE");
    // The language entries exist only while the list is open, so a null lookup means it closed.
    EXPECT_EQ(Find(page, "ko_KR"), nullptr) << "a choice closes the list";
    EXPECT_EQ(TextOf(page, "LanguageRow"), Localised("de_DE"));
    EXPECT_NE(TextOf(page, "GeneralTab"), chinese);
    EXPECT_EQ(TextOf(page, "GeneralTab"), Localised("person_setting_general"));
}

} // namespace
} // namespace vr::testing

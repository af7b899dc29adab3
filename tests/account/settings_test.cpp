// The settings page of a logged-in user: the account page, log-out, deleting the account, the storage
// figure and its clean-up.
#include "AccountFixture.h"

#include "engine/app/Application.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoSystem.h"
#include "net/account/VESKDAViewModel.h"
#include "net/account/VESKDeleteAccountWindow.h"
#include "net/session/UserDirectory.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/personsetting/AppCaches.h"
#include "shell/personsetting/ZAVPersonSettingGeneral.h"
#include "shell/state/VESKCommonUtil.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ZAVInputField.h"

#include <fstream>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPage = PanelName::ZAV_PERSON_SETTING_PAGE_PANEL;
constexpr const char* kNotice = PanelName::ZAV_PERSON_SETTING_UNREGISTER_PANEL;
constexpr const char* kDelete = PanelName::VESK_DELETE_ACCOUNT;

// Starts each test logged in with a known phone and area code, which the forms under test must
// fill in without being told. The answers set in the constructor are defaults; a test registers a
// path again when it needs a refusal or a slow reply.
class SettingsTest : public AccountTest {
protected:
    SettingsTest() {
        LoginResult login = MakeLogin();
        login.user.userCode = "880101";
        login.user.bindPhone = "13800000000";
        login.user.areaCode = "86";
        LogIn(login);
        // Makes the plugin's login token fail, set before a test can log out, since several tests
        // then look for the login panel.
        world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        // The markup in the content is there on purpose: the notice must show the tags as text.
        server.OnJson("/vr/business/contracts/getAgreement",
                      Envelope({{"type", 1}, {"content", "Deleting <b>ends</b> everything"}}));
        server.OnJson("/vr/user/sendPhoneSmsCode", Envelope());
    }
    void OpenPage() {
        ui().ShowUIForms(kPage);
        world.RunFrames(2);
        ASSERT_TRUE(Shown(kPage));
    }
    // From the account page through the notice to the delete-account form.
    void OpenDelete() {
        OpenPage();
        world.Click(At(kPage, "DestroyButton"));
        // The notice text comes from the server, so being shown isn't enough; the button is
        // clicked only after the text has arrived.
        ASSERT_TRUE(WaitFor([&] { return Shown(kNotice) && TextOf(kNotice, "Notice") != ""; }));
        world.Click(At(kNotice, "SureButton"));
        world.RunFrames(2);
        ASSERT_TRUE(Shown(kDelete));
    }
    // Follows the pointers without checks, so the delete form must be open. The reference belongs
    // to that form's window and shouldn't be kept once the form closes.
    VESKDAViewModel& Model() {
        return *Form<VESKDeleteAccountPanel>(kDelete)
                    ->GetComponent<VESKDeleteAccountWindow>()
                    ->_deleteAccountVM;
    }
    // Makes the parent folders and a file of exactly that many bytes. The stream is a temporary,
    // closed at the end of the statement, so the size is on disk when this returns.
    static void Write(const fs::path& file, size_t bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    }
};

TEST_F(SettingsTest, TheAccountPageShowsTheUserAndTheLogOutTabSendsOneLogout) {
    // Holds the logout reply back until gate.Open(), so the second click on the tab falls while
    // the first logout is still under way.
    Gate gate;
    server.On("/vr/user/logout", [wait = gate.Wait()](const Request&) {
        wait();
        return Reply::Json(Envelope());
    });
    OpenPage();
    EXPECT_EQ(TextOf(kPage, "IDValue"), "880101");
    EXPECT_EQ(TextOf(kPage, "PhoneValue"), "13800000000");
    world.Click(At(kPage, "ChangePhoneButton"));
    EXPECT_EQ(Toast(), Localised("no_support_change_phone"));
    server.OnJson("/vr/user/getBlockList", Envelope({{"total", 0}, {"list", nlohmann::json::array()}}));
    world.Click(At(kPage, "BlockListButton"));
    // This one request is the baseline: the count must still be 1 after the log-out below.
    ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/getBlockList") == 1; }));

    world.Click(At(kPage, "LogOutTab"));
    world.Click(At(kPage, "LogOutTab"));
    // Gives a second logout the chance to go out while the gate is still shut.
    world.RunFrames(3);
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return !ZAVUserSessionManager::IsLogin() && !Shown(kPage); }));
    Settle();
    EXPECT_EQ(Sent("/vr/user/logout"), 1u);
    EXPECT_TRUE(Shown(PanelName::VESK_LOGIN_PANEL)) << "the login flow opens";
    EXPECT_EQ(Sent("/vr/user/getBlockList"), 1u)
        << "the first tab coming back as the page closes asks nothing for a user who left";
}

// The block list slides in over the account page and out again: what shows of it stays inside the
// settings panel all the way, and at rest all of it shows.
TEST_F(SettingsTest, TheBlockPageStaysInsideThePanelAsItSlidesInAndOut) {
    server.OnJson("/vr/user/getBlockList",
                  Envelope({{"total", 1}, {"list", {{{"userId", "7"}, {"nickName", "Noisy neighbour"}}}}}));
    OpenPage();
    engine::SceneObject* panel = Find(kPage, "Background");
    ASSERT_TRUE(panel);
    engine::Rect bounds = engine::Mask::VisibleScreenRect(*panel);
    // Looks the page up each time and gives an empty rectangle while it is missing or inactive,
    // which the slide check counts as hidden.
    auto shown = [&] {
        engine::SceneObject* page = Find(kPage, "BlockPage");
        return page && page->activeInHierarchy() ? engine::Mask::VisibleScreenRect(*page) : engine::Rect{};
    };
    // Checks first and advances after, twelve times by 0.1 s: positions from 0 to 1.1 s are looked
    // at, and 1.2 s have passed on return, when the slide should be over. The 0.5 leaves room for
    // rounding.
    auto checkSlide = [&](const char* what) {
        for (int step = 0; step < 12; ++step) {
            engine::Rect r = shown();
            bool hidden = r.width <= 0 || r.height <= 0;
            EXPECT_TRUE(hidden || (r.x >= bounds.x - 0.5f && r.xMax() <= bounds.xMax() + 0.5f &&
                                   r.y >= bounds.y - 0.5f && r.yMax() <= bounds.yMax() + 0.5f))
                << what << " at " << step * 0.1 << " s: the page shows from x " << r.x << " to " << r.xMax()
                << ", the panel from " << bounds.x << " to " << bounds.xMax();
            world.Advance(0.1);
        }
    };
    world.Click(At(kPage, "BlockListButton"));
    checkSlide("sliding in");
    // A page that never appeared would pass the slide check as hidden, so this makes sure that it
    // arrived in full width.
    EXPECT_NEAR(shown().width, engine::Mask::VisibleScreenRect(*Find(kPage, "Pages")).width, 0.5f)
        << "at rest the whole page shows";
    world.Click(At(kPage, "ReturnButton"));
    checkSlide("sliding out");
    // After sliding out the page must be switched off, not merely masked from view.
    EXPECT_FALSE(Find(kPage, "BlockPage")->activeSelf());
}

TEST_F(SettingsTest, TheAboutPageShowsItsVersionAndOpensEachPageInTheLanguageOfTheApp) {
    OpenPage();
    world.Click(At(kPage, "AboutTab"));
    world.RunFrames(1);
    EXPECT_EQ(TextOf(kPage, "Version"), "V" + engine::Application::version()) << "the version requests send";
    auto* web = Find(kPage, "WebView");
    ASSERT_TRUE(web);
    EXPECT_FALSE(web->activeSelf());
    struct Case {
        const char* language;
        const char* button;
        const char* title;
        const char* address;
    };
    // Language changes the address of the two agreements, which gain "/en" under en_US; the
    // open-source page has one address for both.
    const Case cases[] = {
        {"zh_CN", "PrivacyButton", "person_setting_privacy_policy",
         "https://www.vidro.example/agreement/privacy"},
        {"zh_CN", "UserProtocolButton", "person_setting_user_policy",
         "https://www.vidro.example/agreement/user"},
        {"zh_CN", "OpenSourceButton", "person_setting_open_source_code",
         "https://www.vidro.example/open-source"},
        {"en_US", "PrivacyButton", "person_setting_privacy_policy",
         "https://www.vidro.example/en/agreement/privacy"},
        {"en_US", "UserProtocolButton", "person_setting_user_policy",
         "https://www.vidro.example/en/agreement/user"},
        {"en_US", "OpenSourceButton", "person_setting_open_source_code",
         "https://www.vidro.example/open-source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.button);
        ASSERT_TRUE(LauguageMgr::GetInstance().SwitchLauguageWithFileName(c.language));
        // Closes the view left open by the case before, otherwise the active check after the click
        // would pass without the click doing anything.
        web->SetActive(false);
        world.Click(At(kPage, c.button));
        EXPECT_TRUE(web->activeSelf());
        EXPECT_NEAR(web->transform().localPosition().x, 388, 1) << "it slides in from the side";
        // The slide starts at 388 and must be over after 1.1 s, at rest at 194.
        world.Advance(1.1);
        EXPECT_NEAR(web->transform().localPosition().x, 194, 0.01);
        auto label = [web](const char* name) {
            auto* o = web->FindDescendant(name);
            return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text() : "<none>";
        };
        EXPECT_EQ(label("Title"), Localised(c.title));
        EXPECT_EQ(label("Address"), c.address);
    }
}

TEST_F(SettingsTest, DeletingAsksForACodeAndOnAcceptanceLogsOutAndOpensTheLogin) {
    // The first deletion is refused; further down the same path is registered again to accept, so
    // one form goes through both outcomes.
    server.OnJson("/vr/user/cancelUser", Refusal("30001", "code expired"));
    OpenDelete();
    EXPECT_EQ(TextOf(kNotice, "Notice"), TextExtension::EscapeRichText("Deleting <b>ends</b> everything"));
    EXPECT_EQ(Sent("/vr/business/contracts/getAgreement"), 1u) << "one showing, one request";
    EXPECT_EQ(Model().AccountNum(), "13800000000") << "phone mode fills the bound phone";
    EXPECT_EQ(Model().CurrentPhoneArea(), "+86");

    world.Click(At(kDelete, "getCodeBtn"));
    ASSERT_TRUE(WaitFor([&] { return Tip() == Localised("code_send_success"); }));
    // Both ways of deleting an account send scene 3, while the change-number form sends 2.
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "scene"), "3");
    EXPECT_EQ(TextOf(kDelete, "getCodeBtn"), "60s");
    EXPECT_FALSE(Interactable(kDelete, "getCodeBtn"));
    world.Advance(3.1); // the tip goes

    // Five digits are turned down on the spot, with a tip and no request; the six digits typed
    // later go through to the server.
    world.Type(At(kDelete, "verificationInput"), "12345");
    world.Click(At(kDelete, "deleteBtn"));
    EXPECT_EQ(Tip(), Localised("code_input_error"));
    EXPECT_EQ(Sent("/vr/user/cancelUser"), 0u);
    world.Advance(3.1);

    // a refusal keeps what was typed; a second tap while one is under way sends nothing
    world.Type(At(kDelete, "verificationInput"), "123456");
    // Calls the model directly, twice with no frame in between, so the second call surely comes
    // before the first has its answer.
    Model().DeleteAccount();
    Model().DeleteAccount();
    ASSERT_TRUE(WaitFor([&] { return Tip() == "code expired"; }));
    EXPECT_EQ(Sent("/vr/user/cancelUser"), 1u);
    EXPECT_EQ(Find(kDelete, "verificationInput")->GetComponent<ZAVInputField>()->text(), "123456");
    EXPECT_TRUE(Model().IsCanClickDelteBtn());
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());

    server.OnJson("/vr/user/cancelUser", Envelope());
    world.Advance(3.1);
    // Nothing is typed again: the code kept from the refused try is sent, as the request body
    // below confirms.
    world.Click(At(kDelete, "deleteBtn"));
    ASSERT_TRUE(WaitFor([&] { return !ZAVUserSessionManager::IsLogin(); }));
    // no empty screen between the deletion and the login: the form is there by the next frame
    world.RunFrames(1);
    EXPECT_TRUE(Shown(PanelName::VESK_LOGIN_PANEL)) << "the login form is late";
    auto body = LastBody("/vr/user/cancelUser");
    EXPECT_EQ(body["verificationCode"], "123456");
    EXPECT_FALSE(Shown(kDelete));
    // The session in memory is gone, and the login file on disk must no longer open either.
    EXPECT_NE(UserDirectory::ReadSealed(ZAVUserSessionManager::kLoginFile).state,
              UserDirectory::Sealed::Opened);
}

TEST_F(SettingsTest, TheVerificationFormDeletesTheAccountOnlyAfterTheCodeCheck) {
    constexpr const char* kVerify = PanelName::m_ZAV_PERSON_SETTING_ACCOUNT_VERIFICATION_PANEL;
    server.OnJson("/vr/user/checkSmsCode", Refusal("20010", "wrong code"));
    // Would accept a deletion from the start, so the refused code check is all that keeps the
    // account. A form that skipped the check would log the user out at once.
    server.OnJson("/vr/user/cancelUser", Envelope());
    // Used twice, because a refused code removes the form and the second try needs a new one.
    auto open = [&] {
        ui().ShowUIForms(kVerify);
        world.RunFrames(2);
        ASSERT_TRUE(Shown(kVerify));
    };
    open();
    EXPECT_EQ(TextOf(kVerify, "ChangAccountContent"), "+86");
    EXPECT_EQ(Find(kVerify, "AccountInput")->GetComponent<ZAVInputField>()->text(), "13800000000");

    // With the code field still empty, the button only shows a toast; the count of code checks
    // further down is still 0.
    world.Click(In(kVerify, "SureButton"));
    EXPECT_EQ(Toast(), Localised("code_input_placeholde"));
    world.Click(In(kVerify, "GetCodeButton"));
    ASSERT_TRUE(WaitFor([&] { return TextOf(kVerify, "GetCodeButton") == "119"; }));
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "scene"), "3");
    EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "areaCode"), "86");
    // The countdown was at 119, so 121 s take it past its end and the button gets its first
    // caption back.
    world.Advance(121);
    EXPECT_EQ(TextOf(kVerify, "GetCodeButton"), "获取");
    EXPECT_EQ(Sent("/vr/user/checkSmsCode"), 0u);

    // A refused code: the form goes for good and says why; the account stays.
    world.Type(In(kVerify, "VerificationInput"), "111111");
    world.Click(In(kVerify, "SureButton"));
    ASSERT_TRUE(WaitFor([&] { return Toast() == "wrong code"; }));
    // The lookup finds no form at all, so it was removed and not just hidden.
    EXPECT_EQ(ui().GetBaseUIFormWithName(kVerify), nullptr);
    EXPECT_EQ(Sent("/vr/user/cancelUser"), 0u);
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());

    server.OnJson("/vr/user/checkSmsCode", Envelope());
    open();
    world.Type(In(kVerify, "VerificationInput"), "222222");
    world.Click(In(kVerify, "SureButton"));
    ASSERT_TRUE(WaitFor([&] { return !ZAVUserSessionManager::IsLogin(); }));
    auto check = LastBody("/vr/user/checkSmsCode");
    EXPECT_EQ(check["phone"], "13800000000");
    EXPECT_EQ(check["verificationCode"], "222222");
    // A number in the JSON body, unlike the query of the code request, where the same scene is
    // read as text.
    EXPECT_EQ(check["scene"], 3);
    EXPECT_EQ(check["areaCode"], "86");
    EXPECT_FALSE(check.contains("curUserId")) << "the user goes in the query";
    auto cancel = LastBody("/vr/user/cancelUser");
    // The code that passed the check is sent once more with the deletion, so the form has to hold
    // on to it between the two requests.
    EXPECT_EQ(cancel["verificationCode"], "222222");
    EXPECT_EQ(Sent("/vr/user/cancelUser"), 1u);
    ASSERT_TRUE(WaitFor([&] { return Shown(PanelName::VESK_LOGIN_PANEL); })) << "the login flow opens";
    EXPECT_FALSE(Shown(kVerify));
}

TEST_F(SettingsTest, CleaningTheCacheKeepsTheLoginSettingsAndTaskFilesAndTheFigureCountsWhatGoes) {
    fs::path data = engine::Application::persistentDataPath();
    fs::path media = engine::video::VideoSystem::mediaCacheFolder();
    fs::path vidroCache = VESKCommonUtil::CACHE_SAVE_PATH();
    const fs::path kept[] = {data / "User" / ZAVUserSessionManager::kLoginFile,
                             data / "101" / "CloudUploadTask.json", data / "101" / "CloudDownloadTask.json",
                             data / "settings.json"};
    // Writes only the files that aren't there yet. Logging in has already made the login file, and
    // seven "x" over it would break the check at the end that it still opens.
    for (const auto& file : kept)
        if (!fs::exists(file))
            Write(file, 7);
    // Six files of 1000 bytes, some in cache folders and some loose in the data folder beside the
    // settings, so cleaning can't simply empty that folder.
    const fs::path caches[] = {media / "stream1" / "chunk0",
                               vidroCache / "a.bin",
                               data / "imageCache" / "cover.png",
                               data / "0123456789abcdef0123456789abcdef.png",
                               data / "temp.mp4",
                               data / "cover.png"};
    for (const auto& file : caches)
        Write(file, 1000);
    // Only the six cache files count, 6 x 1000; a kept file in the sum would push it over.
    EXPECT_EQ(AppCaches::Size(), 6000);

    OpenPage();
    world.Click(At(kPage, "GeneralTab"));
    world.RunFrames(1);
    // 6000 / 1024 = 5.859, rounded to two decimals.
    EXPECT_EQ(TextOf(kPage, "CacheSize"), "5.86 KB");
    world.Click(At(kPage, "CleanButton"));
    // Read straight after the click, so the files must be gone and the figure redrawn before the
    // click returns.
    EXPECT_EQ(TextOf(kPage, "CacheSize"), "0 B");
    for (const auto& file : caches)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    EXPECT_EQ(UserDirectory::ReadSealed(ZAVUserSessionManager::kLoginFile).state,
              UserDirectory::Sealed::Opened);
}

TEST_F(SettingsTest, TheChangeNumberFormChecksTheNumberByItsAreaAndItsSuccessLogsOut) {
    server.OnJson("/vr/user/bindPhone", Envelope());
    server.OnJson("/vr/user/logout", Envelope());
    const char* form = PanelName::m_ZAV_PERSON_SETTING_CHANGE_PHONE_NUMBER_PANEL;
    // Opened by name, since the button on the account page answers with a toast that changing the
    // phone isn't supported.
    ui().ShowUIForms(form);
    world.RunFrames(2);
    ASSERT_TRUE(Shown(form));
    EXPECT_EQ(TextOf(form, "AreaNum"), "+86");
    EXPECT_NE(TextOf(form, "Desc").find("+86 13800000000"), std::string::npos) << TextOf(form, "Desc");

    auto* area = Find(form, "AreaNum")->GetComponent<engine::Text>();
    // Area code, number and the key of the expected toast, with nullptr for a number that is
    // accepted. Ten digits are too few under 86, while under 44 six fail and seven pass. The
    // accepted case must stay last: the countdown and the success text below build on it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"86", "", "phone_input_placeholde"},
        {"86", "1380000000", "phone_number_count_error"},
        {"44", "138000", "phone_number_count_error"},
        {"44", "1380000", nullptr},
    };
    for (const auto& [code, number, refusal] : cases) {
        // Sets the label itself, as the form takes the area code from the text shown there.
        area->SetText(std::string("+") + code);
        Find(form, "AccountInput")->GetComponent<ZAVInputField>()->SetText(number);
        // Counted anew for each case, so a refusal must leave the number as it was and the
        // accepted case must raise it by exactly one.
        size_t before = Sent("/vr/user/sendPhoneSmsCode");
        world.Click(At(form, "GetCodeButton"));
        if (refusal) {
            EXPECT_EQ(Toast(), Localised(refusal)) << number << " under +" << code;
            Settle();
            EXPECT_EQ(Sent("/vr/user/sendPhoneSmsCode"), before) << number;
        } else {
            ASSERT_TRUE(WaitFor([&] { return Sent("/vr/user/sendPhoneSmsCode") == before + 1; }));
            EXPECT_EQ(LastQuery("/vr/user/sendPhoneSmsCode", "scene"), "2");
        }
    }
    ASSERT_TRUE(WaitFor([&] { return TextOf(form, "GetCodeButton") == "119"; }))
        << "120 s from the first frame";

    world.Click(At(form, "SureButton"));
    const char* pop = PanelName::m_ZAV_PERSON_CHANGE_PHONE_NUMBER_SUCCESS_PANEL;
    ASSERT_TRUE(WaitFor([&] { return Shown(pop); }));
    world.RunFrames(1);
    // Shows the area and number of the last case, 44 and 1380000, not the phone bound at login.
    EXPECT_EQ(TextOf(pop, "Description"), "下次请使用新手机号+44-1380000登陆");
    world.Click(At(pop, "SureButton"));
    // The session ends only after the success form is confirmed, and this path leads to the main
    // menu, where the other log-outs look for the login panel.
    ASSERT_TRUE(WaitFor([&] { return !ZAVUserSessionManager::IsLogin(); }));
    EXPECT_TRUE(Shown(PanelName::ZAV_MAIN_MENU_PANEL));
}

TEST_F(SettingsTest, SizesReadInTheLargestUnitThatFits) {
    // Units step by 1024, so 1023 stays in bytes. Decimals are cut to two and trailing zeros
    // dropped: 1536 / 1024 gives 1.5, and 1500000 / 1048576 gives 1.43. GB is the last unit, so 3
    // x 2^40 reads 3072 GB. The LL matters, since a 32-bit int can't be shifted by 40.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 B"},        {1023, "1023 B"},     {1024, "1 KB"},         {1536, "1.5 KB"},
        {1048576, "1 MB"}, {1500000, "1.43 MB"}, {3LL << 40, "3072 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ZAVPersonSettingGeneral::FormatBytes(bytes), text) << bytes;
}

} // namespace
} // namespace vr::testing

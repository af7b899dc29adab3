// The profile editor, the default avatars, the small pages around the person page, and the avatar window
// with its crop panel, capture and upload.
#include "PersonFixture.h"

#include "community/ZAVPersonSettingWebView.h"
#include "community/avatar/CutAvaterPanel.h"
#include "community/avatar/VESKChangeAvatarWindow.h"
#include "community/person/SmallPersonPages.h"
#include "community/person/ZAVChangeHeadPhotoPage.h"
#include "community/person/ZAVPersonPageEditorPanel.h"
#include "create/CenterController.h"
#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "net/login/ZAVLoginHeaderPannel.h"
#include "support/LoopbackObjectStore.h"
#include "support/Pixels.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

#include <png.h>

#include <filesystem>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using vidro::testing::LoopbackObjectStore;

constexpr const char* kEditor = PanelName::ZAV_PERSON_PAGE_EDITOR;
constexpr const char* kUpdate = "/vr/user/updatePersonalUserInfo";
constexpr const char* kHeads = "/vr/user/getDefaultHeadPhotoList";
constexpr const char* kSts = "/vr/resource/works/getStsToken";

nlohmann::json HeadsAnswer(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"photoId", "head-" + std::to_string(i)}, {"headPhoto", ""}});
    return Envelope({{"list", list}});
}

class ProfileTest : public PersonTest {
protected:
    ProfileTest() {
        server.OnJson(kUpdate, Envelope());
        server.OnJson(kHeads, HeadsAnswer(3));
    }
    void LogInAs(const std::string& birthday, int gender, const std::string& intro = "hello") {
        LoginResult login = MakeLogin();
        login.user.nickName = "Nick";
        login.user.birthday = birthday;
        login.user.gender = static_cast<std::int16_t>(gender);
        login.user.intro = intro;
        login.user.headPhoto = "";
        LogIn(login);
    }
    ZAVPersonPageEditorPanel& OpenEditor() {
        auto model = std::make_shared<NavigationModel>(kEditor, ZAVUserSessionManager::CurUser());
        auto* form = dynamic_cast<ZAVPersonPageEditorPanel*>(ui().CreateUiForm(model));
        EXPECT_TRUE(form);
        ui().Push(model);
        world.RunFrames(2);
        return *form;
    }
    bool Click(const char* form, const std::string& child) { return world.Click(At(form, child)); }
    // What the last update sent, key by key ("<absent>" for a key it did not send).
    std::string Field(const std::string& key) {
        auto body = LastBody(kUpdate);
        if (!body.is_object() || !body.contains(key))
            return LastQuery(kUpdate, key);
        return body[key].is_string() ? body[key].get<std::string>() : body[key].dump();
    }
};

TEST_F(ProfileTest, BirthdaysReadAsTheServerWritesThem) {
    struct Case {
        const char* text;
        std::optional<BirthDate> date;
    };
    const std::vector<Case> cases = {
        {"1990-05-01", BirthDate{1990, 5, 1}},
        {"1990-05-01 08:30:00", BirthDate{1990, 5, 1, 8, 30, 0}},
        {"1990-05-01 08:30:00.250 +0800", BirthDate{1990, 5, 1, 8, 30, 0, 250}},
        {"Tue May 01 00:00:00 CST 1990", BirthDate{1990, 5, 1}},
        {"1990/05/01", BirthDate{1990, 5, 1}},
        {"2000-02-29", BirthDate{2000, 2, 29}},
        {"2001-02-29", std::nullopt},
        {"1990-13-01", std::nullopt},
        {"not a date", std::nullopt},
        {"CST", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZAVPersonPageEditorPanel::ParseBirthday(c.text), c.date);
    }
    EXPECT_EQ(ZAVPersonPageEditorPanel::ConvertStringToDate("garbage"), BirthDate::Today());
}

TEST_F(ProfileTest, TheEditorShowsTheUserAndEachSaveSendsOneUpdate) {
    LogInAs("1990-05-01 00:00:00 +0800", 0, "");
    auto& editor = OpenEditor();
    EXPECT_EQ(editor.userName->text(), "Nick");
    EXPECT_EQ(editor.datePicker->inputText(), "1990-05-01");
    EXPECT_EQ(editor.CurrentUserSex.get(), editor.OtherObj.get()) << "gender 0 starts on the other choice";

    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 1; }));
    EXPECT_EQ(Field("nickName"), "Nick");
    EXPECT_EQ(Field("birthday"), "1990-05-01");
    EXPECT_EQ(Field("intro"), "") << "an empty introduction is sent as such";
    EXPECT_EQ(Field("gender"), "1");
    EXPECT_EQ(Field("photoId"), "<absent>") << "no default avatar was chosen";
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));
    EXPECT_EQ(Toast(), Localised("update_success"));
    Settle();
    EXPECT_EQ(Sent(kUpdate), 1u) << "one save, one update";

    // A default avatar is sent with the next save only; a new gender and name go along.
    OpenEditor().UpdateAvatarImageInfo("", "head-2");
    ASSERT_TRUE(Click(kEditor, "FemaleObj"));
    ASSERT_TRUE(world.Type(At(kEditor, "userName"), "Mira"));
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 2; }));
    EXPECT_EQ(Field("photoId"), "head-2");
    EXPECT_EQ(Field("gender"), "3");
    EXPECT_EQ(Field("nickName"), "Mira");
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));
    OpenEditor();
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 3; }));
    EXPECT_EQ(Field("photoId"), "<absent>") << "a chosen avatar is sent once";
}

TEST_F(ProfileTest, AnEmptyNameAsksForOneAndAFailureKeepsTheForm) {
    LogInAs("", 2);
    OpenEditor();
    Find(kEditor, "userName")->GetComponent<ZAVInputField>()->SetText("");
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    Settle();
    EXPECT_EQ(Tip(), Localised("Verify_User_Name"));
    EXPECT_EQ(Sent(kUpdate), 0u);
    world.Advance(3.5); // the tip closes itself

    server.OnJson(kUpdate, Refusal("20009", "nickname taken"));
    Find(kEditor, "userName")->GetComponent<ZAVInputField>()->SetText("Taken");
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Toast() == "nickname taken"; }));
    EXPECT_TRUE(Shown(kEditor));
    EXPECT_EQ(Find(kEditor, "userName")->GetComponent<ZAVInputField>()->text(), "Taken");
    EXPECT_EQ(Field("gender"), "2");
    EXPECT_EQ(Field("birthday"), "<absent>") << "an empty picker sends no birthday";
}

TEST_F(ProfileTest, AnUnreadableBirthdayIsKeptUnlessTheUserPicksOne) {
    LogInAs("sometime in May", 3);
    auto& editor = OpenEditor();
    EXPECT_EQ(editor.datePicker->inputText(), BirthDate::Today().DayText()) << "shown as today";
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 1; }));
    EXPECT_EQ(Field("birthday"), "<absent>") << "today is not written over what the server has";
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));

    LogInAs("sometime in May", 3);
    OpenEditor();
    ASSERT_TRUE(Click(kEditor, "YearDown"));
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 2; }));
    BirthDate picked = BirthDate::Today();
    --picked.year;
    if (picked.month == 2 && picked.day == 29)
        picked.day = 28;
    EXPECT_EQ(Field("birthday"), picked.DayText());
}

} // namespace
} // namespace vr::testing

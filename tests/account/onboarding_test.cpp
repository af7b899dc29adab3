// A login that creates an account: gender, avatar and nickname, one profile update, then the playing
// main menu.
#include "AccountFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "net/login/LoginFlow.h"
#include "net/login/VESKLoginWindow.h"
#include "net/login/ZAVLoginGenderPannel.h"
#include "net/login/ZAVLoginHeaderPannel.h"
#include "net/login/ZAVLoginHelper.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/TextExtension.h"

namespace vr::testing {
namespace {

// Takes a newly created account from the login form through gender, avatar and nickname to the
// main menu. The choices gather in the shared ZAVLoginHelper as the steps go by, and the last step
// sends them in a single profile update; the tests compare that request body with what was
// clicked. They also cover going back, a refused update and a step opened with a choice already
// stored.
constexpr const char* kGender = PanelName::ZAV_LOGIN_GENDER_PANEL;
constexpr const char* kHeader = PanelName::ZAV_LOGIN_HEADER_PANEL;
constexpr const char* kNickname = PanelName::ZAV_LOGIN_NICK_NAME_PANEL;

class OnboardingTest : public AccountTest {
protected:
    OnboardingTest() {
        // The helper is shared through a static accessor, so choices left by an earlier test would
        // otherwise turn up in these forms.
        ZAVLoginHelper::Clear();
        server.OnJson("/vr/user/login", LoginAnswer(1, "202"));
        nlohmann::json list = nlohmann::json::array();
        // The three avatars share one picture; their ids tell them apart, and cells 0, 1 and 2
        // stand for A, B and C.
        for (const char* id : {"A", "B", "C"})
            list.push_back({{"photoId", id}, {"headPhoto", Url("/media/cover1.png")}});
        server.OnJson("/vr/user/getDefaultHeadPhotoList", Envelope({{"list", list}}));
        server.OnJson("/vr/user/updatePersonalUserInfo", Envelope());
        server.OnJson("/vr/user/getPersonalUserinfoHost",
                      Envelope({{"user", {{"userId", "202"}, {"nickName", "Neo"}, {"gender", 3}}}}));
    }
    // A new account's login through the form.
    void Register() {
        world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
        ZAVUserSessionManager::ShowLoginSence();
        world.RunFrames(2);
        // Fills the view model directly instead of typing into the fields; consent, number and
        // code are all set before Login is called.
        auto vm = Form<VESKLoginPanel>(PanelName::VESK_LOGIN_PANEL)
                      ->GetComponent<VESKLoginWindow>()
                      ->loginViewModel;
        vm->IsSelectPrivacy = true;
        vm->SetAccountNum("13800000000");
        vm->SetVerifiyCode("123456");
        vm->Login();
        ASSERT_TRUE(WaitFor([&] { return Shown(kGender); }));
    }
    // Gives -1 when the cell, its tick or the tick's group is missing, so an absent cell cannot
    // pass for an unticked one at 0.
    float Tick(const std::string& cell) {
        auto* o = Find(kHeader, cell);
        auto* tick = o ? o->FindDescendant("Tick") : nullptr;
        auto* group = tick ? tick->GetComponent<engine::CanvasGroup>() : nullptr;
        return group ? group->alpha : -1.0f;
    }
    std::string Cell(int index) { return In(kHeader, "Headers/Viewport/Content/" + std::to_string(index)); }
};

TEST_F(OnboardingTest, ANewAccountChoosesGenderAvatarAndNicknameAndLandsOnThePlayingMainMenu) {
    Register();
    EXPECT_TRUE(ZAVUserSessionManager::IsLogin());
    // The session is already logged in here, yet the feed stays as it was until the profile update
    // has gone through.
    EXPECT_EQ(recovered, 0);

    world.Click(In(kGender, "NextButton"));
    EXPECT_FALSE(Shown(kHeader)) << "no gender chosen yet";
    world.Click(In(kGender, "Female"));
    world.Click(In(kGender, "NextButton"));
    ASSERT_TRUE(Shown(kHeader));
    // The list comes from the server. Cell 2 is the last of the three, so once it is there the
    // taps below find their cells.
    ASSERT_TRUE(WaitFor([&] { return Find(kHeader, "2") != nullptr; }));

    // A, B, A: only A is chosen; A again withdraws it
    for (int i : {0, 1, 0})
        world.Click(Cell(i));
    EXPECT_EQ(Tick("0"), 1.0f);
    EXPECT_EQ(Tick("1"), 0.0f);
    EXPECT_EQ(ZAVLoginHelper::Helper().headerId, "A");
    world.Click(Cell(0));
    EXPECT_EQ(Tick("0"), 0.0f);
    EXPECT_EQ(ZAVLoginHelper::Helper().headerId, "");

    world.Click(In(kHeader, "NextButton"));
    ASSERT_TRUE(Shown(kNickname));
    world.RunFrames(1);
    world.Click(In(kNickname, "NextButton"));
    EXPECT_EQ(Toast(), Localised("input_username"));
    EXPECT_EQ(Sent("/vr/user/updatePersonalUserInfo"), 0u);

    world.Type(In(kNickname, "NicknameInput"), "Neo");
    world.Click(In(kNickname, "NextButton"));
    ASSERT_TRUE(WaitFor([&] { return Shown(PanelName::ZAV_MAIN_MENU_PANEL); }));
    auto body = LastBody("/vr/user/updatePersonalUserInfo");
    EXPECT_EQ(body["nickName"], "Neo");
    // The key must be present: a missing one would read as null and fail. An avatar that was never
    // chosen leaves the key out altogether, as the next test checks.
    EXPECT_EQ(body["photoId"], "") << "a withdrawn choice is sent as it is";
    EXPECT_EQ(body["gender"], 3);
    EXPECT_EQ(Sent("/vr/user/updatePersonalUserInfo"), 1u);
    EXPECT_EQ(Toast(), Localised("register_success"));
    EXPECT_FALSE(Shown(kNickname));
    EXPECT_FALSE(Shown(kGender));
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(ZAVUserSessionManager::CurUser().nickName, "Neo");
}

TEST_F(OnboardingTest, GoingBackKeepsTheChoicesAndAFailedUpdateKeepsTheStepOpen) {
    server.OnJson("/vr/user/updatePersonalUserInfo", Refusal("500", "<i>busy</i>"));
    server.OnJson("/vr/user/getDefaultHeadPhotoList", Refusal("500", "no avatars"));
    Register();
    world.Click(In(kGender, "Male"));
    world.Click(In(kGender, "NextButton"));
    ASSERT_TRUE(Shown(kHeader));
    // An absence cannot be waited for, so the refusal is given time to arrive before the list is
    // checked.
    Settle();
    EXPECT_EQ(Find(kHeader, "0"), nullptr) << "a failed avatar list shows none";
    world.Click(In(kHeader, "ForwardButton"));
    EXPECT_TRUE(Shown(kGender));
    EXPECT_EQ(ZAVLoginHelper::Helper().gender, 2);
    // No gender is clicked this time; the stored 2 is enough to move on.
    world.Click(In(kGender, "NextButton"));
    world.RunFrames(1);
    world.Click(In(kHeader, "NextButton"));
    world.RunFrames(1);
    world.Type(In(kNickname, "NicknameInput"), "   ");
    world.Click(In(kNickname, "NextButton"));
    ASSERT_TRUE(WaitFor([&] { return !Tip().empty(); }));
    EXPECT_EQ(Tip(), TextExtension::EscapeRichText("<i>busy</i>"));
    EXPECT_TRUE(Shown(kNickname));
    auto body = LastBody("/vr/user/updatePersonalUserInfo");
    EXPECT_EQ(body["nickName"], "   ") << "spaces are a name";
    // Asked with contains, because reading a missing key through operator[] would add it.
    EXPECT_FALSE(body.contains("photoId")) << "no avatar was chosen";
    EXPECT_EQ(body["gender"], 2);
    EXPECT_EQ(ZAVLoginHelper::Helper().nickName, "   ");
}

TEST_F(OnboardingTest, AGenderStepStartedWithAStoredChoiceShowsItTicked) {
    ZAVLoginHelper::Helper().gender = 3;
    ui().ShowUIForms(kGender);
    world.RunFrames(1);
    auto* panel = Form<ZAVLoginGenderPannel>(kGender);
    ASSERT_NE(panel, nullptr);
    // Compares addresses: the selection must be the very object held in female, reached from the
    // stored 3 without a click.
    EXPECT_EQ(panel->selectedGender.get(), panel->female.get());
    world.Click(In(kGender, "NextButton"));
    EXPECT_TRUE(Shown(kHeader));
}

} // namespace
} // namespace vr::testing

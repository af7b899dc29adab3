// The sign-in reminder in the headset: shown only when the server says a reminder is due, and its two
// answers with and without the do-not-remind tick.
#include "AccountFixture.h"

#include "community/VESKSigninModel.h"
#include "community/VESKSigninToastWindow.h"
#include "engine/ui/Image.h"
#include "net/session/ZAVUserSessionManager.h"

namespace vr::testing {
namespace {

// Show() scripts the isCheckin answer, asks for the reminder and waits for the outcome, and the
// tests then press a button and look at what cancelCheckin received. The fixture's server keeps
// the last scripted answer for a path, so a refusal stays in force until Show() sets another.
constexpr const char* kToast = VESKSigninToastWindow::kFormPath;
constexpr const char* kIsCheckIn = "/vr/points/isCheckin";
constexpr const char* kCancel = "/vr/points/cancelCheckin";

class SigninReminderTest : public AccountTest {
protected:
    void Show(int status) {
        server.OnJson(kIsCheckIn, Envelope({{"status", status}}));
        size_t before = Sent(kIsCheckIn);
        VESKSigninToastWindow::ShowWindow(false);
        ASSERT_TRUE(WaitFor([&] { return Sent(kIsCheckIn) > before; }));
        // the answer's frame comes after the server saw the request
        if (status == IsCheckInModel::kRemindNow)
            WaitFor([&] { return Shown(kToast); });
        Settle();
    }
    std::string Tick() {
        auto* o = Find(kToast, "iconBtn");
        auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : "<none>";
    }
};

TEST_F(SigninReminderTest, ShowsOnlyWhenTheServerSaysASignInIsDue) {
    LogIn();
    // The statuses that must not show it come before 3, so no reminder left open earlier can blur
    // the result.
    for (int status : {1, 0, 2}) {
        Show(status);
        EXPECT_FALSE(Shown(kToast)) << "status " << status;
    }
    server.OnJson(kIsCheckIn, Refusal("500", "busy"));
    // Called directly because Show() would overwrite the refusal with a normal answer.
    VESKSigninToastWindow::ShowWindow(false);
    Settle();
    EXPECT_FALSE(Shown(kToast));
    Show(3);
    EXPECT_TRUE(Shown(kToast));
    EXPECT_EQ(TextOf(kToast, "signInBtn"), Localised("vesk_sign_now"));
}

TEST_F(SigninReminderTest, BothAnswersSendTheTickAndClose) {
    LogIn();
    server.OnJson(kCancel, Envelope());
    struct Case {
        const char* button;
        bool tick;
        int type;
    };
    // The type sent depends on the tick alone, 1 with it and 0 without, whichever button is
    // pressed.
    for (const Case& c : {Case{"noRemBtn", true, 1}, Case{"noRemBtn", false, 0}, Case{"signInBtn", true, 1},
                          Case{"signInBtn", false, 0}}) {
        SCOPED_TRACE(std::string(c.button) + (c.tick ? " ticked" : ""));
        Show(3);
        ASSERT_TRUE(Shown(kToast));
        // the cached form keeps its tick between shows, so it is set as the case wants
        auto& vm =
            *Form<VESKSigninToastWindowPanel>(kToast)->GetComponent<VESKSigninToastWindow>()->viewModel;
        // A click flips the tick, so it is sent only when the state differs. The second case finds
        // the first one's tick and clears it.
        if (vm.IsSelectedNoReminder != c.tick)
            world.Click(At(kToast, "iconBtn"));
        EXPECT_EQ(vm.IsSelectedNoReminder, c.tick);
        // Neither sprite name contains the other, so a substring match cannot take one state for
        // the other.
        EXPECT_NE(Tick().find(c.tick ? "VESK_select_icon" : "VESK_no_select_icon"), std::string::npos)
            << Tick();
        size_t before = Sent(kCancel);
        world.Click(At(kToast, c.button));
        ASSERT_TRUE(WaitFor([&] { return !Shown(kToast); }));
        ASSERT_EQ(Sent(kCancel), before + 1);
        EXPECT_EQ(LastBody(kCancel), (nlohmann::json{{"appChannel", 0}, {"type", c.type}}));
        EXPECT_EQ(Tip(), "");
        world.Advance(1);
    }
}

TEST_F(SigninReminderTest, AFailedDismissalClosesTheReminderAndSaysSo) {
    LogIn();
    server.OnJson(kCancel, Refusal("20001", "server busy"));
    Show(3);
    world.Click(At(kToast, "noRemBtn"));
    ASSERT_TRUE(WaitFor([&] { return !Shown(kToast); }));
    // The tip may wrap the server's words in its own text, so they are searched for and not
    // compared whole.
    EXPECT_NE(Tip().find("server busy"), std::string::npos) << Tip();
}

TEST_F(SigninReminderTest, SignedOutTheAnswersCloseAndStartTheLoginWithoutARequest) {
    // There is no LogIn() here. The failed token answer is scripted before the button starts the
    // login, and the login panel is then expected to open.
    world.plugin().loginAnswers = {{"GetLoginTokenFailed", "600011"}};
    Show(3);
    ASSERT_TRUE(Shown(kToast));
    world.Click(At(kToast, "signInBtn"));
    Settle();
    EXPECT_FALSE(Shown(kToast));
    EXPECT_EQ(Sent(kCancel), 0u);
    EXPECT_TRUE(Shown(PanelName::VESK_LOGIN_PANEL)) << "the login flow opens";
}

} // namespace
} // namespace vr::testing

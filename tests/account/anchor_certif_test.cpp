// The phone's anchor certification against the fake server: the user centre's live button of a
// white-listed, uncertified user opens the panel; empty fields, refused camera permissions, a refused
// number, a failed or cancelled face check and an unconfirmed result each end in the panel's message and
// allow a new attempt at once; a confirmed one closes the panels, turns landscape and opens the anchor's
// scene. Name, number and tokens reach the server and never the log.
#include "account/AccountFixture.h"

#include "engine/app/Screen.h"
#include "engine/resources/Resources.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomePanels.h"
#include "shell/phone/Home_LiveCertifPanel.h"
#include "shell/services/FaceID.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace vr::testing {
namespace {

using engine::SceneObject;
using platform::PermissionAnswer;

constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kName = "欧阳 娜娜";
constexpr const char* kNumber = "11010519491231002X";

class AnchorCertifTest : public AccountTest {
protected:
    AnchorCertifTest() {
        auto* canvas =
            engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        panels = canvas->GetComponentInChildren<PanelManager>();
        LogIn();
        server.OnJson("/vr/live/anchor_is_verified", Envelope({{"state", 0}, {"isInWhiteList", 1}}));
        server.On(FaceID::kPathStart, [this](const Request&) {
            return startRefused ? Reply::Json(Refusal("40002", "身份证号码格式不正确"))
                                : Reply::Json(Envelope({{"token", "verify-7"}}));
        });
        server.On(FaceID::kPathComplete, [this](const Request&) {
            return Reply::Json(Envelope({{"succeed", succeed}}));
        });
        panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "");
        world.RunFrames(5);
        EXPECT_TRUE(world.Click(P("M_UserCenterPanel/OpenLiveBtn")));
        EXPECT_TRUE(WaitFor([&] { return Current() == "M_LivecertifPanel"; }));
        world.RunFrames(2);
    }
    std::string P(const std::string& rest) { return "PhoneCanvas/Panels/" + rest; }
    std::string Current() {
        auto* c = panels->CurrentShowPanel.get();
        return c ? c->sceneObject()->name() : "none";
    }
    std::string Message() {
        auto* m = panels->ShowMsgPanel.get();
        return m && m->sceneObject()->activeSelf() ? m->msgText->text() : "";
    }
    // The panel, hidden or shown; null once it is gone.
    Home_LiveCertifPanel* Panel() {
        if (!m_panel)
            if (auto* o = SceneObject::Find("M_LivecertifPanel"))
                m_panel = o->GetComponent<Home_LiveCertifPanel>();
        return m_panel.get();
    }
    // Fills the form and presses start; waits for the panel's end of the verification.
    void Attempt(const std::string& name, const std::string& number) {
        ASSERT_TRUE(world.Type(P("M_LivecertifPanel/name_inputField"), name));
        ASSERT_TRUE(world.Type(P("M_LivecertifPanel/identity_inputField"), number));
        ASSERT_TRUE(world.Click(P("M_LivecertifPanel/StartCertifBtn")));
        EXPECT_TRUE(WaitFor([&] { return !Panel() || !Panel()->isDetecting; }));
        world.RunFrames(3);
    }
    // Starts a face check the plug-in never answers by itself; waits until the plug-in was asked.
    void StartSilently() {
        world.plugin().ScriptFaceCheck("silent");
        size_t detects = world.plugin().CallsTo("StartDetect").size();
        ASSERT_TRUE(world.Type(P("M_LivecertifPanel/name_inputField"), kName));
        ASSERT_TRUE(world.Type(P("M_LivecertifPanel/identity_inputField"), kNumber));
        ASSERT_TRUE(world.Click(P("M_LivecertifPanel/StartCertifBtn")));
        ASSERT_TRUE(WaitFor([&] { return world.plugin().CallsTo("StartDetect").size() == detects + 1; }));
    }
    PanelManager* panels{nullptr};
    engine::Ref<Home_LiveCertifPanel> m_panel;
    bool startRefused{false};
    int succeed{1};
};

TEST_F(AnchorCertifTest, EveryFailureEndsInItsMessageAndAllowsANewAttempt) {
    struct Case {
        const char* what;
        const char* name;
        const char* number;
        std::optional<PermissionAnswer> camera; // the answer of the system dialog; none: held already
        const char* face;                       // how the face check ends
        bool startRefused;
        int succeed;
        const char* message;
        size_t starts, detects, completes; // requests and plug-in calls this attempt adds
    } cases[] = {
        {"empty number", kName, "", {}, "pass", false, 1, Home_LiveCertifPanel::kIncomplete, 0, 0, 0},
        {"name of spaces", "   ", kNumber, {}, "pass", false, 1, Home_LiveCertifPanel::kIncomplete, 0, 0, 0},
        {"camera refused", kName, kNumber, PermissionAnswer::Denied, "pass", false, 1,
         Home_LiveCertifPanel::kCameraDenied, 1, 0, 0},
        {"camera refused for good", kName, kNumber, PermissionAnswer::DeniedForGood, "pass", false, 1,
         Home_LiveCertifPanel::kCameraDeniedForGood, 1, 0, 0},
        {"number refused", kName, "110105194912310021", PermissionAnswer::Granted, "pass", true, 1,
         Home_LiveCertifPanel::kFailed, 1, 0, 0},
        {"face failed", kName, kNumber, PermissionAnswer::Granted, "fail", false, 1,
         Home_LiveCertifPanel::kFailed, 1, 1, 0},
        {"face check cancelled", kName, kNumber, std::nullopt, "cancel", false, 1,
         Home_LiveCertifPanel::kFailed, 1, 1, 0},
        {"server did not confirm", kName, kNumber, std::nullopt, "pass", false, 0,
         Home_LiveCertifPanel::kFailed, 1, 1, 1},
    };
    bool granted = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.camera) {
            world.permissions().Revoke(kCamera);
            world.permissions().SetAnswer(kCamera, *c.camera);
        } else if (!granted) {
            world.permissions().Grant(kCamera);
        }
        granted = granted || c.camera == PermissionAnswer::Granted;
        ASSERT_TRUE(world.plugin().ScriptFaceCheck(c.face));
        startRefused = c.startRefused;
        succeed = c.succeed;
        size_t starts = Sent(FaceID::kPathStart), detects = world.plugin().CallsTo("StartDetect").size(),
               completes = Sent(FaceID::kPathComplete);
        Attempt(c.name, c.number);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Current(), "M_LivecertifPanel");
        ASSERT_NE(Panel(), nullptr);
        EXPECT_FALSE(Panel()->isDetecting) << "a new attempt may start at once";
        EXPECT_EQ(Panel()->name_inputField->text(), c.name) << "what was typed stays, pop-up or not";
        EXPECT_EQ(Panel()->identity_inputField->text(), c.number);
        EXPECT_EQ(Sent(FaceID::kPathStart) - starts, c.starts);
        EXPECT_EQ(world.plugin().CallsTo("StartDetect").size() - detects, c.detects);
        EXPECT_EQ(Sent(FaceID::kPathComplete) - completes, c.completes);
        world.Advance(2.5); // the message hides again
    }
    // the camera's explanation came before each system dialog, and went again
    EXPECT_EQ(world.permissions().requests().size(), 3u);
    EXPECT_EQ(Current(), "M_LivecertifPanel");
}

TEST_F(AnchorCertifTest, AVerifiedAnchorLeavesThePanelsForTheBroadcastSceneInLandscape) {
    world.permissions().SetAnswer(kCamera, PermissionAnswer::Granted);
    world.plugin().ScriptFaceCheck("pass");
    Attempt(kName, kNumber);
    ASSERT_TRUE(
        WaitFor([] { return engine::SceneManager::GetActiveScene().name() == "CreateLiveBroadcast"; }));
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(panels->PanelStack.empty());
    EXPECT_GT(engine::Screen::width(), engine::Screen::height());

    // The server got the name and number in the query as they were typed, the plug-in the issued token,
    // and the server the plug-in's result token.
    EXPECT_EQ(LastQuery(FaceID::kPathStart, "realName"), kName);
    EXPECT_EQ(LastQuery(FaceID::kPathStart, "idNumber"), kNumber);
    ASSERT_EQ(world.plugin().CallsTo("StartDetect").size(), 1u);
    EXPECT_EQ(world.plugin().CallsTo("StartDetect")[0].args, std::vector<std::string>{"verify-7"});
    EXPECT_EQ(LastBody(FaceID::kPathComplete), (nlohmann::json{{"token", "liveness-passed:verify-7"}}));
    // and no log line carries any of them
    for (const auto& line : world.log().Lines())
        for (const char* secret : {"11010519491231002X", "verify-7", "%E6%AC%A7", "欧阳"})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST_F(AnchorCertifTest, PressesWhileAFaceCheckRunsAreIgnoredAndShownAgainTheFormIsEmpty) {
    world.permissions().Grant(kCamera);
    ASSERT_NO_FATAL_FAILURE(StartSilently());
    ASSERT_TRUE(world.Click(P("M_LivecertifPanel/StartCertifBtn")));
    Settle();
    EXPECT_EQ(Sent(FaceID::kPathStart), 1u) << "a plug-in that never answers holds the button";
    EXPECT_TRUE(Panel()->isDetecting);
    // Back still closes the panel; shown again, its fields are empty
    ASSERT_TRUE(world.Click(P("M_LivecertifPanel/TitleBar/BackBtn")));
    world.RunFrames(4);
    EXPECT_EQ(Current(), "M_UserCenterPanel");
    panels->OpenPanel(PanelName::Mobile_LiveCertif_PANEL, nullptr, "");
    world.RunFrames(4);
    EXPECT_EQ(Panel()->name_inputField->text(), "");
    EXPECT_EQ(Panel()->identity_inputField->text(), "");
    // a late answer of the plug-in still ends the waiting verification
    engine::SendMessage(FaceID::kObjectName, "OnDetectFailed", "timed out");
    world.RunFrames(2);
    EXPECT_FALSE(Panel()->isDetecting);
    EXPECT_EQ(Message(), Home_LiveCertifPanel::kFailed);
}

// A pass that comes after the user left the panel by Back belongs to a form no longer there: it ends the
// verification but leaves the user where they went, in portrait; the panel opened again starts afresh.
TEST_F(AnchorCertifTest, APassAfterBackLeavesTheUserWhereTheyWent) {
    world.permissions().Grant(kCamera);
    ASSERT_NE(Panel(), nullptr);
    auto startSilently = [&] {
        ASSERT_NO_FATAL_FAILURE(StartSilently());
        ASSERT_TRUE(world.Click(P("M_LivecertifPanel/TitleBar/BackBtn")));
        world.RunFrames(4);
        ASSERT_EQ(Current(), "M_UserCenterPanel");
    };
    auto passLate = [&](const char* where) {
        size_t completes = Sent(FaceID::kPathComplete);
        engine::SendMessage(FaceID::kObjectName, "OnDetectFinish", "liveness-passed:verify-7");
        ASSERT_TRUE(WaitFor([&] { return Sent(FaceID::kPathComplete) == completes + 1; }));
        Settle();
        world.Advance(1);
        EXPECT_FALSE(Panel()->isDetecting);
        EXPECT_EQ(Current(), where);
        EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "CreateLiveBroadcast");
        EXPECT_LT(engine::Screen::width(), engine::Screen::height());
    };
    {
        SCOPED_TRACE("the panel closed");
        startSilently();
        passLate("M_UserCenterPanel");
    }
    {
        SCOPED_TRACE("the panel opened again since");
        panels->OpenPanel(PanelName::Mobile_LiveCertif_PANEL, nullptr, "");
        world.RunFrames(4);
        startSilently();
        panels->OpenPanel(PanelName::Mobile_LiveCertif_PANEL, nullptr, "");
        world.RunFrames(4);
        passLate("M_LivecertifPanel");
    }
    // the panel's own attempt still goes through
    world.plugin().ScriptFaceCheck("pass");
    Attempt(kName, kNumber);
    EXPECT_TRUE(
        WaitFor([] { return engine::SceneManager::GetActiveScene().name() == "CreateLiveBroadcast"; }));
}

// The user centre's live check answers after the user left the user centre: nothing opens over where
// they went, neither the broadcast scene of a certified anchor nor the certification panel.
TEST_F(AnchorCertifTest, ALateLiveCheckOfAUserCentreLeftSinceOpensNothing) {
    ASSERT_TRUE(world.Click(P("M_LivecertifPanel/TitleBar/BackBtn")));
    world.RunFrames(4);
    ASSERT_EQ(Current(), "M_UserCenterPanel");
    for (int state : {2, 0}) {
        SCOPED_TRACE(state);
        server.On("/vr/live/anchor_is_verified", [state](const Request&) {
            auto reply = Reply::Json(Envelope({{"state", state}, {"isInWhiteList", 1}}));
            reply.delaySeconds = 0.15; // within the request's timeout
            return reply;
        });
        size_t asked = Sent("/vr/live/anchor_is_verified");
        ASSERT_TRUE(world.Click(P("M_UserCenterPanel/OpenLiveBtn")));
        ASSERT_TRUE(world.Click(P("M_UserCenterPanel/TitleBar/BackBtn")));
        ASSERT_TRUE(WaitFor([&] { return Sent("/vr/live/anchor_is_verified") == asked + 1; }));
        world.RunUntil([] { return false; }, 0.8);
        Settle();
        EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "CreateLiveBroadcast");
        EXPECT_EQ(Current(), "none");
        panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "");
        world.RunFrames(5);
    }
}

// Left and come back before the answer: the check belonged to the showing that ended.
TEST_F(AnchorCertifTest, ALiveCheckAskedBeforeTheUserCentreWasLeftAndOpenedAgainOpensNothing) {
    ASSERT_TRUE(world.Click(P("M_LivecertifPanel/TitleBar/BackBtn")));
    world.RunFrames(4);
    ASSERT_EQ(Current(), "M_UserCenterPanel");
    for (int state : {2, 0}) {
        SCOPED_TRACE(state);
        auto back = std::make_shared<std::atomic<bool>>(false);
        server.On("/vr/live/anchor_is_verified", [state, back](const Request&) {
            // held until the page shows again, within the request's timeout
            for (int i = 0; i < 40 && !*back; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return Reply::Json(Envelope({{"state", state}, {"isInWhiteList", 1}}));
        });
        size_t asked = Sent("/vr/live/anchor_is_verified");
        ASSERT_TRUE(world.Click(P("M_UserCenterPanel/OpenLiveBtn")));
        ASSERT_TRUE(world.Click(P("M_UserCenterPanel/TitleBar/BackBtn")));
        panels->OpenPanel(PanelName::Mobile_UserCenter_PANEL, nullptr, "");
        world.RunFrames(2);
        *back = true;
        ASSERT_TRUE(WaitFor([&] { return Sent("/vr/live/anchor_is_verified") == asked + 1; }));
        world.RunUntil([] { return false; }, 0.5);
        Settle();
        EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "CreateLiveBroadcast");
        EXPECT_EQ(Current(), "M_UserCenterPanel");
    }
}

// A logout while the face check runs ends the verification there: the panel may start again, and the
// plug-in's late result is not reported to the server under whoever logs in next.
TEST_F(AnchorCertifTest, ALogoutEndsTheRunningVerificationAndItsLateResultIsNotReported) {
    world.permissions().Grant(kCamera);
    ASSERT_NO_FATAL_FAILURE(StartSilently());
    ZAVUserSessionManager::NotifyUserLogout();
    world.RunFrames(2);
    EXPECT_FALSE(Panel()->isDetecting);
    EXPECT_FALSE(FaceID::Instance()->IsWaiting());
    engine::SendMessage(FaceID::kObjectName, "OnDetectFinish", "liveness-passed:verify-7");
    Settle();
    EXPECT_EQ(Sent(FaceID::kPathComplete), 0u);
}

} // namespace
} // namespace vr::testing

// Permission requests as the user sees them: the explanation pop-up, the system's dialog behind it, the
// pop-up closing once the user has answered, and the answer the caller hears.
#include "engine/app/Screen.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/panels/PanelManager.h"
#include "shell/permissions/PermissionDecriptionPanel.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/permissions/ZAVUserPermission.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using platform::PermissionAnswer;
using vr::PermissionManager;

// The requests carry these full names; KeyOf cuts them down to their last part, so the
// READ_MEDIA_IMAGES request is heard as "granted READ_MEDIA_IMAGES".
constexpr const char* kMicrophone = "android.permission.RECORD_AUDIO";
constexpr const char* kImages = "android.permission.READ_MEDIA_IMAGES";
constexpr const char* kVideos = "android.permission.READ_MEDIA_VIDEO";

// The answers a caller heard, as "granted READ_MEDIA_VIDEO".
struct Heard {
    std::vector<std::string> answers;
    // The three handlers capture this Heard by address, so it must stay alive and in place while
    // an answer can still arrive. Order is kept: answers are appended as they come in.
    std::shared_ptr<platform::PermissionCallbacks> Callbacks() {
        auto c = std::make_shared<platform::PermissionCallbacks>();
        c->granted.Add(
            [this](std::string p) { answers.push_back("granted " + PermissionManager::KeyOf(p)); });
        c->denied.Add([this](std::string p) { answers.push_back("denied " + PermissionManager::KeyOf(p)); });
        c->deniedForGood.Add(
            [this](std::string p) { answers.push_back("for good " + PermissionManager::KeyOf(p)); });
        return c;
    }
};

// The headset screens: the main scene with its in-scene explanation panel.
struct Landscape {
    // The world is a member, so it is built before this body runs and the scene loads into it. The
    // frame lets the scene's objects start before a test looks for the panel.
    Landscape() {
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
    }
    vr::PermissionDecriptionPanel* panel() { return vr::PermissionDecriptionPanel::main_(); }
    // False also when the scene has no panel, so a test that relies on "hidden" has to check
    // panel() first.
    bool PopUpShown() { return panel() && panel()->sceneObject()->activeSelf(); }
    // Follows the panel, its Title and the Text without checks; call it only once the pop-up is
    // known to exist.
    std::string PopUpTitle() {
        return panel()->sceneObject()->FindDescendant("Title")->GetComponent<engine::Text>()->text();
    }
    engine::testing::World world;
};

// The phone screens: portrait, with the panel stack on its canvas and a panel "Home" open.
struct Portrait {
    // The order matters: Panel() hangs its object under the manager and enters it there, so the
    // manager has to be set before "Home" is made, and "Home" has to be known before OpenPanel
    // asks for it by name.
    Portrait() {
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        auto* canvas = SceneObject::Create("PhoneCanvas");
        canvas->AddComponent<engine::Canvas>();
        manager = canvas->AddComponent<vr::PanelManager>();
        home = Panel("Home");
        manager->OpenPanel("Home", nullptr, "");
        world.RunFrames(3);
    }
    // A panel the stack knows by name.
    vr::Home_PanelBase* Panel(const std::string& name) {
        auto* panel = SceneObject::Create(name, manager->sceneObject())->AddComponent<vr::Home_PanelBase>();
        // OpenPanel looks names up here; the entry is what lets a panel without a template be
        // opened.
        manager->PanelCatch[name] = panel;
        return panel;
    }
    // Gives the name of the panel on top, or "none" once the stack shows nothing, so that a test
    // can compare both cases as plain text.
    std::string Current() {
        auto* p = manager->CurrentShowPanel.get();
        return p ? p->sceneObject()->name() : "none";
    }
    engine::testing::World world;
    vr::PanelManager* manager{nullptr};
    vr::Home_PanelBase* home{nullptr};
};

// Covers both overloads, the one with a code handler and the one with callbacks. False means that
// no request was made, so a caller must not wait for an answer.
TEST(PermissionsTest, AHeldPermissionShowsNothingAsksNothingAndAnswersNothing) {
    Landscape screen;
    screen.world.permissions().Grant(kMicrophone);
    int answers = 0;
    EXPECT_FALSE(PermissionManager::RequestPermission(kMicrophone, [&](int) { ++answers; }));
    Heard heard;
    EXPECT_FALSE(PermissionManager::RequestPermission(kMicrophone, heard.Callbacks()));
    // Frames pass before the checks so that a pop-up, request or answer that came late would still
    // be caught.
    screen.world.RunFrames(3);
    EXPECT_FALSE(screen.PopUpShown());
    EXPECT_TRUE(screen.world.permissions().requests().empty());
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(heard.answers.empty());
}

// The answer handler hears 1, 2 or 3 once, after the pop-up closed; callbacks hear the answer while it
// still shows, and it closes after them.
TEST(PermissionsTest, EachAnswerClosesThePopUpAndReachesTheCallerOnce) {
    // A new screen for each answer keeps the list of system requests at zero and the microphone
    // not yet granted when the pass starts.
    for (auto [answer, code] : {std::pair{PermissionAnswer::Granted, 1},
                                {PermissionAnswer::Denied, 2},
                                {PermissionAnswer::DeniedForGood, 3}}) {
        SCOPED_TRACE(code);
        Landscape screen;
        ASSERT_TRUE(screen.panel());
        EXPECT_FALSE(screen.PopUpShown()) << "hidden until a request shows it";
        screen.world.permissions().SetAnswer(kMicrophone, answer);

        std::vector<std::pair<int, bool>> heard; // the code, and whether the pop-up still showed
        // The pop-up and the system request both come within this call, before a frame has run;
        // the answer follows only in the frames below.
        EXPECT_TRUE(PermissionManager::RequestPermission(
            kMicrophone, [&](int c) { heard.emplace_back(c, screen.PopUpShown()); }));
        EXPECT_TRUE(screen.PopUpShown());
        EXPECT_EQ(screen.PopUpTitle(), "麦克风权限说明");
        ASSERT_EQ(screen.world.permissions().requests().size(), 1u);
        EXPECT_EQ(screen.world.permissions().requests()[0], std::vector<std::string>{kMicrophone});
        screen.world.RunFrames(3);
        // A single entry proves the handler ran once, and its false that the pop-up was already
        // gone by then. A denial, for example, gives {2, false}.
        EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{code, false}}));
        EXPECT_FALSE(screen.PopUpShown());

        // the microphone wrapper, with callbacks
        auto* wrapper = SceneObject::Create("Permission")->AddComponent<vr::ZAVUserPermission>();
        // The wrapper registers itself as soon as it is added; no frame is run in between.
        ASSERT_EQ(vr::ZAVUserPermission::instance(), wrapper);
        // The first half's answer carries over: after Granted the permission is held and there is
        // nothing left to ask, so that pass ends here. The two denials go on, and the same set
        // answer is given to the second request.
        EXPECT_EQ(wrapper->CheckRecordPermission(), answer == PermissionAnswer::Granted);
        if (wrapper->CheckRecordPermission())
            continue;
        // Starts as false, so the check below also fails if no callback is called.
        bool shownWhenHeard = false;
        auto callbacks = std::make_shared<platform::PermissionCallbacks>();
        auto note = [&](std::string) { shownWhenHeard = screen.PopUpShown(); };
        callbacks->denied.Add(note);
        callbacks->deniedForGood.Add(note);
        wrapper->RequestRecordPermission(callbacks);
        screen.world.RunFrames(3);
        // The reverse of the code handler's order above: here the caller hears first and the
        // pop-up closes afterwards.
        EXPECT_TRUE(shownWhenHeard);
        EXPECT_FALSE(screen.PopUpShown());
    }
}

// Several permissions answer one by one; the pop-up closes once, and never a panel that is not its own.
TEST(PermissionsTest, SeveralPermissionsCloseOnlyTheirOwnPopUpOnce) {
    for (bool otherPanelMeanwhile : {false, true}) {
        SCOPED_TRACE(otherPanelMeanwhile ? "another panel opened over the pop-up" : "nothing else opened");
        Portrait phone;
        ASSERT_EQ(phone.Current(), "Home");
        // One permission is held and the other will be refused, so the pair needs asking although
        // half of it is already settled.
        phone.world.permissions().Grant(kImages);
        phone.world.permissions().SetAnswer(kVideos, PermissionAnswer::Denied);
        Heard heard;
        // Holding the answers keeps the pop-up open long enough to inspect it and to put another
        // panel over it.
        phone.world.permissions().HoldAnswers();
        // The last argument selects the explanation, here one text for the pair instead of one for
        // each permission.
        PermissionManager::RequestPermissions({kImages, kVideos}, heard.Callbacks(), "ExternalStorage");
        phone.world.RunFrames(3);
        ASSERT_EQ(phone.Current(), "PermissionDecriptionMobPanel") << "shown even though one is held";
        auto* title = SceneObject::Find("PhoneCanvas/PermissionDecriptionMobPanel/Title");
        EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "相册权限说明");
        // One system request with both names in it, the held one included, not two requests in a
        // row.
        EXPECT_EQ(phone.world.permissions().requests(),
                  (std::vector<std::vector<std::string>>{{kImages, kVideos}}));
        // The pop-up now lies under "Other" in the stack. Closing whatever panel is current would
        // take the wrong one away.
        if (otherPanelMeanwhile) {
            phone.Panel("Other");
            phone.manager->OpenPanel("Other", nullptr, "");
            phone.world.RunFrames(3);
            ASSERT_EQ(phone.Current(), "Other");
        }
        phone.world.permissions().ReleaseAnswers();
        phone.world.RunFrames(6);
        EXPECT_EQ(heard.answers,
                  (std::vector<std::string>{"granted READ_MEDIA_IMAGES", "denied READ_MEDIA_VIDEO"}));
        // Without another panel this also catches a second close: the first brings back "Home",
        // the next would close "Home" too and leave "none".
        EXPECT_EQ(phone.Current(), otherPanelMeanwhile ? "Other" : "Home");
        if (otherPanelMeanwhile) {
            phone.manager->BackToLastPanel();
            phone.world.RunFrames(3);
            EXPECT_EQ(phone.Current(), "Home") << "back from the other panel, the answered pop-up is gone";
        }
        // The screen turns to landscape when the last panel closes, so portrait shows that one is
        // still open.
        EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait) << "panels stay open";
    }
}

// Without the phone's pop-up the system is still asked and the answer still comes back.
TEST(PermissionsTest, WithoutAPhonePopUpTheSystemIsStillAsked) {
    // Two ways to have no pop-up: no PanelManager at all, or one that cannot load the panel it is
    // asked to open.
    for (bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "the pop-up's template is missing" : "no panel stack");
        engine::testing::World world;
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        world.RunFrames(1);
        // Stands in for the resources for the rest of the pass, so it has to be in place before
        // the request tries to load the template.
        engine::testing::ResourceFolder empty(world);
        if (withManager)
            SceneObject::Create("PhoneCanvas")->AddComponent<vr::PanelManager>();
        std::vector<int> heard;
        EXPECT_TRUE(PermissionManager::RequestPermission(kMicrophone, [&](int c) { heard.push_back(c); }));
        world.RunFrames(8);
        EXPECT_EQ(world.permissions().requests().size(), 1u);
        // No answer was set for the microphone, and the simulated system then grants it, which is
        // code 1.
        EXPECT_EQ(heard, std::vector<int>{1});
    }
}

TEST(PermissionsTest, LandscapeMeansTurnedToASideOrWiderThanHigh) {
    using O = engine::ScreenOrientation;
    // The resolution stays 1920x1080 throughout. Portrait is still false, so a fixed orientation
    // outranks the size; only AutoRotation is decided by the size, and 1920 > 1080 makes it true.
    for (auto [orientation, landscape] : {std::pair{O::LandscapeLeft, true},
                                          {O::LandscapeRight, true},
                                          {O::Portrait, false},
                                          {O::AutoRotation, true}}) {
        engine::testing::World world;
        engine::Screen::SetResolution(1920, 1080);
        engine::Screen::SetOrientation(orientation);
        world.RunFrames(1);
        EXPECT_EQ(PermissionManager::IsLandscapeModel(), landscape) << static_cast<int>(orientation);
    }
}

// The first three keys are shortened permission names; "ExternalStorage" is the key that the
// request for images and videos passes in. With a title and a content each, that makes 8 lookups
// per language.
TEST(PermissionsTest, EveryExplanationHasItsTextsInAllSixLanguages) {
    engine::testing::World world;
    for (const char* code : {"zh_CN", "en_US", "de_DE", "es_ES", "ja_JP", "ko_KR"}) {
        vr::ConfigManagerByJson table(std::string("Localization/") + code);
        // Only the presence of a key is checked. The expectation does not stop the test, so one
        // run lists all the missing texts.
        for (const char* key : {"RECORD_AUDIO", "CAMERA", "READ_EXTERNAL_STORAGE", "ExternalStorage"})
            for (const char* part : {"_Title", "_Content"})
                EXPECT_TRUE(table.AppSetting().count(key + std::string(part)))
                    << code << " lacks " << key << part;
    }
}

} // namespace

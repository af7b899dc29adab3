// The start as a user meets it: the first-start agreement, the logo over the loading main scene, the update
// notice the server asks for, and the main scene with its services, against a fake API server.
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/binding/Window.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "net/account/VESKLicenseWindow.h"
#include "net/http/NetConfig.h"
#include "player/core/VESKWorkReportManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/settings/PrefstoreManager.h"
#include "shell/startup/AppLauncher.h"
#include "shell/startup/VESKMessageReceiver.h"
#include "shell/state/AppConfig.h"
#include "shell/state/VESKCommonUtil.h"
#include "shell/state/VESKGlobalSetting.h"
#include "support/FakeApiServer.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::video::PlayerEvent;
using platform::testing::FakeApiServer;

constexpr const char* kConfig = "/vr/business/optionConfig/init";
constexpr const char* kVersion = "/vr/business/optionConfig/versionPopUps";
constexpr const char* kCheckIn = "/vr/points/isCheckin";
// Scene paths handed to SceneObject::Find. Tests reach a child by appending its name, so kLicense
// + "/SureBtn" is the agreement's accept button.
constexpr const char* kLicense = "WindowCanvas/VESKLicense";
constexpr const char* kNotice = "WindowCanvas/VESKUpdateCheckPanel";

// Wraps a body in the reply shape with code "0". Tests that need a refused or malformed reply
// write the JSON by hand instead, as the bad-configuration test does.
nlohmann::json Envelope(nlohmann::json body) {
    return {{"code", "0"}, {"msg", ""}, {"body", std::move(body)}};
}

// One run of the app from its start scene: the fake server answers the configuration with the flags
// given, first and second fetch apart (later fetches as the second).
struct Start {
    // Sets everything up but loads no scene, so a test can still store settings, switch the
    // language or replace a handler before Launch. The static flag is reset here because the value
    // a previous Start left behind would otherwise decide this run's notice.
    explicit Start(std::vector<nlohmann::json> configs = {Envelope({{"isReleaseNewVersion", 1}})}) {
        Serve(std::move(configs));
        server.OnJson(
            kVersion,
            Envelope({{"isReleaseNewVersion", 2}, {"content", "Faster start"}, {"updatedVersion", "1.2.0"}}));
        server.OnJson(kCheckIn, Envelope({{"status", 3}}));
        Point();
        VESKFlagReset();
    }
    // ServerConfig is static and outlives this object. Clearing it keeps a later test from passing
    // its check on a configuration fetched in an earlier run.
    ~Start() { vr::AppConfig::ServerConfig.reset(); }

    // Replies by fetch number, clamped to the last entry: with two configs, fetches 0, 1 and 2 get
    // entries 0, 1 and 1. The list must hold at least one entry, since size() - 1 wraps on an
    // empty one.
    void Serve(std::vector<nlohmann::json> configs) {
        server.On(kConfig, [this, configs = std::move(configs)](const FakeApiServer::Request&) {
            size_t n = configFetches++;
            return FakeApiServer::Reply::Json(configs[std::min(n, configs.size() - 1)]);
        });
    }
    // The salt and digit count are read after UseServer, so the fake server checks signatures with
    // the values the client has at that moment. Tests that restart the world call this again
    // before the next Launch.
    void Point() {
        vr::NetConfig::UseServer(server.Url());
        server.CheckSignatures(vr::NetConfig::Current().salt, vr::NetConfig::Current().signDigits);
    }
    // 1 is the value with which the end of the logo leads straight to the main scene, without a
    // notice.
    static void VESKFlagReset() { vr::VESKGlobalSetting::isReleaseNewVersion = 1; }

    // Stores the same value that pressing SureBtn leaves, so the agreement is skipped. It has to
    // be called before Launch, which is when the stored value matters.
    void Accepted() { vr::PrefstoreManager::Instance().SetIntWithType(vr::PrefstoreType::IS_FIRST_START, 1); }
    void Launch() {
        engine::SceneManager::LoadScene(vr::AppConfig::StartScene);
        world.RunFrames(2);
    }
    // Frames until the app has read that many server answers in all.
    void Answers(size_t n) {
        // The count is of all matching log lines so far, not of those since the call: after one
        // configuration answer, waiting for the next means passing 2. A failed ASSERT returns from
        // this helper only, and the calling test runs on.
        ASSERT_TRUE(world.RunUntil([&] { return world.log().Matching("req resp: ").size() >= n; }))
            << "only " << world.log().Matching("req resp: ").size() << " answers";
        world.RunFrames(1);
    }
    // Gives the newest playback if it is a logo, otherwise null. The match is on the path without
    // an extension, so both Logo.mp4 and Logo_en.mp4 count.
    engine::video::ScriptedPlayback* Logo() {
        auto* playback = world.video().last();
        return playback && playback->location.find("VidroVideoSamples/Logo") != std::string::npos ? playback
                                                                                                  : nullptr;
    }
    // The logo shows its first frame, the second fetch is answered, and the logo plays to its end.
    void PlayLogo(size_t answersBefore) {
        // answersBefore is the number of answers already read, so PlayLogo(1) waits for the
        // second. That wait comes before FinishedPlaying on purpose: the flag is judged when the
        // logo ends, and the second fetch, which the first frame starts, must have delivered it by
        // then.
        ASSERT_TRUE(Logo());
        Logo()->Emit(PlayerEvent::FirstFrameReady);
        world.RunFrames(1);
        Answers(answersBefore + 1);
        Logo()->Emit(PlayerEvent::FinishedPlaying);
        world.RunFrames(3);
    }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    // An object that is missing and one that is inactive, itself or through a parent, both count
    // as not shown.
    bool Shows(const char* path) {
        auto* o = SceneObject::Find(path);
        return o && o->activeInHierarchy();
    }
    // Lets the window's opening animation run out, with 0.05 s to spare, before pressing. The
    // extra frame lets the press take effect before the test looks at the result.
    void ClickWhenShown(const std::string& path) {
        world.Advance(engine::Window::kAnimationSeconds + 0.05);
        world.Click(path);
        world.RunFrames(1);
    }
    // Asks whether the key exists rather than what it holds, so even a stored 0 would count as
    // stored.
    bool FirstStartStored() { return engine::Settings::HasKey("IS_FIRST_START"); }

    // The order matters at the end: members are destroyed in reverse, so the world goes first,
    // while the server it talks to still exists.
    FakeApiServer server;
    engine::testing::World world;
    std::atomic<size_t> configFetches{0};
};

TEST(StartupTest, TheFirstStartAsksForTheAgreementBeforeAnythingAndALaterStartSkipsIt) {
    Start start;
    start.Launch();
    EXPECT_EQ(start.Scene(), vr::AppConfig::StartScene);
    EXPECT_TRUE(start.Shows(kLicense));
    EXPECT_TRUE(start.server.requests().empty()) << "nothing is asked of the server before the consent";
    EXPECT_EQ(start.world.video().made(), 0u) << "no logo before the consent";

    start.ClickWhenShown(std::string(kLicense) + "/SureBtn");
    // The fallback of -1 differs from the expected 1, so a value that was never written cannot
    // pass.
    EXPECT_EQ(vr::PrefstoreManager::Instance().GetIntWithType(vr::PrefstoreType::IS_FIRST_START, -1), 1);
    ASSERT_TRUE(start.Logo());
    EXPECT_TRUE(start.Logo()->location.ends_with("StreamingAssets/VidroVideoSamples/Logo.mp4"));
    EXPECT_TRUE(start.Logo()->autoStart);
    start.Answers(1);
    ASSERT_TRUE(vr::AppConfig::ServerConfig) << "the launcher keeps the configuration";

    // what the launcher leaves for the whole run
    auto* launcher = SceneObject::Find("AppLauncher");
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->GetComponent<vr::AppLauncher>()->context);
    EXPECT_TRUE(launcher->GetComponent<vr::VESKWorkReportManager>());
    EXPECT_TRUE(launcher->GetComponent<vr::VESKMessageReceiver>());
    auto* centre = SceneObject::Find("CenterController");
    ASSERT_TRUE(centre);
    // The component names are compared as a sequence, so a changed order of creation fails as well
    // as a missing or additional component. Only the cover cache is left out.
    std::vector<std::string> kinds;
    for (auto& c : centre->components())
        if (c->TypeName() != "TextureCache") // the media centre brings its cover cache
            kinds.push_back(c->TypeName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"CenterController", "VideoPlayer", "VideoCacheManager"}));

    // The launcher's own answer has been read above, hence 1. The call returns once the second
    // fetch is answered and the logo has ended.
    start.PlayLogo(1);
    EXPECT_EQ(start.Scene(), vr::AppConfig::ShortVideoScene);
    EXPECT_EQ(start.configFetches, 2u) << "once by the launcher, once at the logo's first frame";
    for (const char* kept :
         {"AppLauncher", "_signInTimer", "CenterController", "EventDot", "VexaInitializer", "UMeng"})
        EXPECT_TRUE(SceneObject::Find(kept)) << kept << " lives on in the main scene";
    auto calls = start.world.plugin().calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](auto& c) { return c.method == "Init"; }))
        << "one-key login starts with the main scene";

    // Accepted is deliberately not called here: the consent given by the click above must survive
    // the restart by itself.
    start.world.Restart();
    start.Point();
    start.Launch();
    EXPECT_FALSE(start.Shows(kLicense));
    EXPECT_TRUE(start.Logo()) << "the logo plays at once";
}

TEST(StartupTest, DecliningTheAgreementQuitsAndLeavesEverythingAsItWas) {
    Start start;
    // A file planted in the media cache serves as a witness. A start that goes ahead empties this
    // folder, so finding the file afterwards proves that declining stopped the start before that
    // step.
    auto cache = std::filesystem::path(vr::VESKCommonUtil::CACHE_SAVE_PATH());
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "stream.part") << "bytes";
    start.Launch();
    start.ClickWhenShown(std::string(kLicense) + "/CancelBtn");
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(start.FirstStartStored());
    // Gives a request or a logo that comes late the time to appear before their absence is
    // checked.
    start.world.Advance(1);
    EXPECT_TRUE(start.server.requests().empty());
    EXPECT_EQ(start.world.video().made(), 0u);
    EXPECT_TRUE(std::filesystem::exists(cache / "stream.part")) << "the start did not run";
    EXPECT_EQ(start.Scene(), vr::AppConfig::StartScene);

    start.world.Restart();
    start.Point();
    start.Launch();
    EXPECT_TRUE(start.Shows(kLicense)) << "asked again at the next start";
}

// The flag of the second fetch, when the logo ends, decides; the launcher's own fetch does not.
TEST(StartupTest, TheUpdateFlagWhenTheLogoEndsDecidesOnTheNotice) {
    // first answers the launcher's fetch and second the one made during the logo. notice and
    // closeButton say what the user then sees.
    struct Case {
        int first, second;
        bool notice, closeButton;
    };
    // After the second fetch, 1 shows no notice, 2 a notice that can be closed and 3 one that
    // cannot; 7, a value outside these, behaves as 2. The pair 2 then 1 shows that the launcher's
    // earlier answer is overruled.
    for (const Case& c : {Case{1, 1, false, false}, Case{2, 1, false, false}, Case{1, 2, true, true},
                          Case{1, 3, true, false}, Case{1, 7, true, true}}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.first << " then " << c.second);
        Start start(
            {Envelope({{"isReleaseNewVersion", c.first}}), Envelope({{"isReleaseNewVersion", c.second}})});
        start.Accepted();
        start.Launch();
        start.Answers(1);
        start.PlayLogo(1);
        if (!c.notice) {
            EXPECT_EQ(start.Scene(), vr::AppConfig::ShortVideoScene);
            continue;
        }
        EXPECT_EQ(start.Scene(), vr::AppConfig::StartScene);
        ASSERT_TRUE(start.Shows(kNotice));
        // Two answers were the configuration fetches; the third is the version text, which the
        // title needs before it can be checked.
        start.Answers(3);
        auto* title = SceneObject::Find(std::string(kNotice) + "/Title")->GetComponent<engine::Text>();
        EXPECT_EQ(title->text(), "发现新版本 1.2.0");
        EXPECT_EQ(start.Shows((std::string(kNotice) + "/CloseBtn").c_str()), c.closeButton);

        // Only the first press has to wait for the opening animation. The second goes to the same
        // open notice, so two identical market addresses are expected.
        start.ClickWhenShown(std::string(kNotice) + "/UpdateBtn");
        start.world.Click(std::string(kNotice) + "/UpdateBtn");
        EXPECT_EQ(start.world.share().openedUrls(),
                  (std::vector<std::string>(2, "market://details?id=" + engine::Application::identifier())))
            << "each press opens the market; the notice stays";
        EXPECT_TRUE(start.Shows(kNotice));
        EXPECT_TRUE(start.Shows((std::string(kNotice) + "/Tip").c_str()))
            << "no market opened: a tip says so";
        // The comparison covers both layouts: with flag 3 the centres must lie within half a unit
        // of each other, and with 2 or 7 they must not, because the close button takes part of the
        // row.
        auto* update = engine::RectTransform::Of(SceneObject::Find(std::string(kNotice) + "/UpdateBtn"));
        auto* notice = engine::RectTransform::Of(SceneObject::Find(kNotice));
        EXPECT_EQ(std::abs(update->screenCenter().x - notice->screenCenter().x) < 0.5f, !c.closeButton)
            << "alone, the update button is centred";
        if (!c.closeButton) {
            start.world.Advance(2);
            EXPECT_EQ(start.Scene(), vr::AppConfig::StartScene) << "no way past a required update";
            continue;
        }
        // Closing an optional notice continues the start that the notice was holding, so the main
        // scene follows within a few frames.
        start.world.Click(std::string(kNotice) + "/CloseBtn");
        start.world.RunFrames(3);
        EXPECT_EQ(start.Scene(), vr::AppConfig::ShortVideoScene);
    }
}

TEST(StartupTest, AConfigurationArrivingAfterTheLogoEndedDoesNotHoldTheStart) {
    Start start;
    // Replaces the handler set by the constructor. Fetch 0 is answered at once and later ones
    // after 0.5 s, which puts the second answer behind the end of the logo. Both say 2, so
    // reaching the main scene also shows that the launcher's answer did not set the flag.
    start.server.On(kConfig, [&](const FakeApiServer::Request&) {
        auto reply = FakeApiServer::Reply::Json(Envelope({{"isReleaseNewVersion", 2}}));
        if (start.configFetches++ > 0)
            reply.delaySeconds = 0.5;
        return reply;
    });
    start.Accepted();
    start.Launch();
    start.Answers(1);
    // The events are emitted by hand because PlayLogo would wait for the second answer, the very
    // thing that must still be outstanding here.
    start.Logo()->Emit(PlayerEvent::FirstFrameReady);
    start.world.RunFrames(1);
    start.Logo()->Emit(PlayerEvent::FinishedPlaying);
    start.world.RunFrames(3);
    EXPECT_EQ(start.Scene(), vr::AppConfig::ShortVideoScene) << "the default 1 applied when the logo ended";
    start.Answers(2);
    EXPECT_EQ(vr::VESKGlobalSetting::isReleaseNewVersion, 2)
        << "the late answer still says what the server said";
}

// A configuration that fails or has the wrong shape leaves the default flag, and the start goes on.
TEST(StartupTest, ABadConfigurationKeepsTheDefaultFlagAndTheStartGoesOn) {
    // In turn: a body that is an array, a flag of the wrong type, an error code without a body,
    // and a JSON string where an object is expected.
    const std::vector<nlohmann::json> answers{
        {{"code", "0"}, {"msg", ""}, {"body", nlohmann::json::array({1, 2})}},
        Envelope({{"isReleaseNewVersion", "two"}}),
        {{"code", "20001"}, {"msg", "server busy"}},
        "not the envelope",
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.dump());
        // The single entry answers both fetches, so the launcher and the logo each meet the bad
        // reply. Answers still counts it, as an answer is logged whether or not it is usable.
        Start start(std::vector<nlohmann::json>{answer});
        start.Accepted();
        start.Launch();
        start.Answers(1);
        start.PlayLogo(1);
        EXPECT_EQ(vr::VESKGlobalSetting::isReleaseNewVersion, 1);
        EXPECT_EQ(start.Scene(), vr::AppConfig::ShortVideoScene);
    }
}

TEST(StartupTest, TheLanguageChoosesTheLogo) {
    // de_DE stands for a language without a logo of its own and gets the same clip as zh_CN. The
    // switch has to come before Launch, since the clip is already chosen when the logo starts.
    for (auto [code, clip] :
         {std::pair{"zh_CN", "/Logo.mp4"}, {"en_US", "/Logo_en.mp4"}, {"de_DE", "/Logo.mp4"}}) {
        Start start;
        ASSERT_TRUE(vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName(code));
        start.Accepted();
        start.Launch();
        ASSERT_TRUE(start.Logo()) << code;
        EXPECT_TRUE(start.Logo()->location.ends_with(clip)) << code << ": " << start.Logo()->location;
    }
}

// Real decoding: the packed logo plays to its end, and a clip that is missing or no video ends the logo
// through the player's error, never holding the user at it.
TEST(StartupTest, TheLogoEndsWhenItsClipEndsOrCannotPlay) {
    for (const char* clip : {"packed", "missing", "broken"}) {
        SCOPED_TRACE(clip);
        Start start;
        start.world.UseFfmpegVideo();
        // A copy of the configuration is changed and put back before Launch. For "missing" the new
        // asset folder stays empty; for "broken" it holds a Logo.mp4 that contains plain text.
        auto config = engine::Application::config();
        if (std::string(clip) != "packed") {
            config.streamingAssetsPath = start.world.root() / "assets";
            std::filesystem::create_directories(config.streamingAssetsPath / "VidroVideoSamples");
            if (std::string(clip) == "broken")
                std::ofstream(config.streamingAssetsPath / "VidroVideoSamples" / "Logo.mp4") << "no video";
            engine::Application::Configure(config);
        }
        start.Accepted();
        start.Launch();
        auto* logo =
            SceneObject::Find("VESKMobAppStartKitform/Logo")->GetComponent<engine::video::VideoPlayer>();
        std::vector<PlayerEvent> seen;
        logo->events.Add([&](engine::video::VideoPlayer&, PlayerEvent e, engine::video::PlayerError) {
            seen.push_back(e);
        });
        // No events are emitted by hand in this test: the decoder must end or fail by itself, and
        // either outcome has to lead to the main scene within the limit.
        ASSERT_TRUE(
            start.world.RunUntil([&] { return start.Scene() == vr::AppConfig::ShortVideoScene; }, 30));
        bool played = std::count(seen.begin(), seen.end(), PlayerEvent::FinishedPlaying) == 1;
        // a missing file may fail before the listener above is added; the controller's own line tells
        bool failed = start.world.log().Matching("the logo cannot play").size() == 1;
        EXPECT_EQ(played, std::string(clip) == "packed");
        EXPECT_EQ(failed, std::string(clip) != "packed");
    }
}

TEST(StartupTest, TheSignInReminderIsAskedForOnce180SecondsAfterTheStart) {
    Start start;
    int reminders = 0;
    // The counter is captured by reference and the listener is added before Launch, so no reminder
    // of this run can be missed.
    vr::EventDispatcher::Instance().addEventListener("SHOW_MOBWINDOW_EVENT",
                                                     [&](const std::any&) { ++reminders; });
    start.Accepted();
    start.Launch();
    start.world.Advance(179);
    EXPECT_TRUE(start.server.RequestsTo(kCheckIn).empty());
    // a second's steps land on whole frames, so the last one may come a little after 180 s
    start.world.Advance(6);
    // The logo gets no events here, so its fetch is not made. The two answers are the launcher's
    // configuration and the check-in.
    start.Answers(2);
    EXPECT_EQ(start.server.RequestsTo(kCheckIn).size(), 1u);
    EXPECT_EQ(reminders, 1) << "status 3 shows the phone reminder";
    EXPECT_FALSE(SceneObject::Find("_signInTimer"));
    // Brings the total to 385 s, beyond a second period of 180 s, so a timer that repeated would
    // have asked again by now.
    start.world.Advance(200);
    EXPECT_EQ(start.server.RequestsTo(kCheckIn).size(), 1u);
}

TEST(StartupTest, TheSignInReminderStaysAwayWhenNoSignInIsDue) {
    Start start;
    // Overrides the status 3 set by the constructor. The request is still made once, and only the
    // reminder must stay away.
    start.server.OnJson(kCheckIn, Envelope({{"status", 1}}));
    int reminders = 0;
    vr::EventDispatcher::Instance().addEventListener("SHOW_MOBWINDOW_EVENT",
                                                     [&](const std::any&) { ++reminders; });
    start.Accepted();
    start.Launch();
    start.world.Advance(185);
    start.Answers(2);
    EXPECT_EQ(start.server.RequestsTo(kCheckIn).size(), 1u);
    start.world.Advance(200);
    EXPECT_EQ(reminders, 0);
    EXPECT_EQ(start.server.RequestsTo(kCheckIn).size(), 1u) << "asked once a run";
}

// The folder is emptied at every start (but for the files of the work cached last, here none), and the
// list of the streams it held goes with the files.
TEST(StartupTest, TheMediaCacheIsEmptiedWithTheListsOfWhatItHeld) {
    Start start;
    auto cache = std::filesystem::path(vr::VESKCommonUtil::CACHE_SAVE_PATH());
    engine::video::VideoSystem::SetMediaCacheFolder(cache.string()); // as the host does
    std::filesystem::create_directories(cache / "segments");
    std::ofstream(cache / "a.mp4") << "a";
    std::ofstream(cache / "segments" / "b.part") << "b";
    // A neighbour of the cache folder, to show that the emptying does not reach into the parent.
    std::ofstream(cache.parent_path() / "keep.txt") << "beside the cache";
    engine::Settings::SetString("CACHE_MEDIA_PATHS", R"(["http://host/a.mp4"])");
    // One work whose entry is empty names no files, so nothing in the folder is spared and the
    // check for an empty folder holds.
    vr::PrefstoreManager::Instance().SetStringWithType(vr::PrefstoreType::VIDEO_CACHE,
                                                       R"({"CacheWorkInfos":[{}]})");
    start.Accepted();
    start.Launch();
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(std::filesystem::is_empty(cache));
    EXPECT_TRUE(std::filesystem::exists(cache.parent_path() / "keep.txt"));
    EXPECT_FALSE(engine::Settings::HasKey("CACHE_MEDIA_PATHS"));
    EXPECT_TRUE(engine::Settings::HasKey("VIDEO_CACHE")) << "the cached-works list stays";
}

// Uses a bare World with no scene loaded, so there is no window manager to find. The launcher
// still exists but has a null context, and ShowWindow then returns null.
TEST(StartupTest, WithoutAGlobalWindowManagerNoWindowCanLoad) {
    engine::testing::World world;
    auto* launcher = vr::AppLauncher::GetInstance();
    EXPECT_FALSE(launcher->context);
    EXPECT_TRUE(world.log().Contains("Not found the GlobalWindowManager."));
    EXPECT_EQ(vr::VESKLicenseWindow::ShowWindow(nullptr, [] {}), nullptr);
}

} // namespace

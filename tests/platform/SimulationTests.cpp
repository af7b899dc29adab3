/*
 * Drives the simulated platform services through the accessors of platform::Services and checks
 * when, in what order and on which thread their answers come back. A test of a service first
 * builds a World, then scripts the simulated side through it, calls the service and only
 * afterwards lets the answers in. Running frames delivers what is meant for the main thread, while
 * WaitIdle and Join wait for work done on other threads. Callbacks append short strings to a list,
 * so one comparison covers content and order together. The analytics test at the end works on real
 * files in a temporary directory and needs no World.
 */
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "platform/Services.h"
#include "support/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Receives named messages the way the login and face-check objects of the app do.
class MessageProbe final : public engine::Component {
public:
    // One string per message, name and argument joined by a colon, in arrival order.
    std::vector<std::string> seen;
    // Sticky: one message off the main thread sets it for good, and later messages on the right
    // thread cannot clear it.
    bool offMainThread{false};
    void Note(const std::string& what) {
        offMainThread |= !engine::MainThread::IsMainThread();
        seen.push_back(what);
    }
    void TokenSuccess(const std::string& t) { Note("GetLoginTokenSuccess:" + t); }
    void TokenFailed(const std::string& t) { Note("GetLoginTokenFailed:" + t); }
    void PreDetect(const std::string& t) { Note("OnPreDetectFinish:" + t); }
    void DetectFinish(const std::string& t) { Note("OnDetectFinish:" + t); }
    // Ties each message name to its handler. The names must match those the plugin sends, since a
    // message is found by this text and not by the method's name.
    static void Describe(engine::TypeBuilder<MessageProbe>& b) {
        b.Message("GetLoginTokenSuccess", &MessageProbe::TokenSuccess);
        b.Message("GetLoginTokenFailed", &MessageProbe::TokenFailed);
        b.Message("OnPreDetectFinish", &MessageProbe::PreDetect);
        b.Message("OnDetectFinish", &MessageProbe::DetectFinish);
    }
};
ENGINE_COMPONENT(MessageProbe)

TEST(SimAndroidPlugin, LoginAndFaceAnswersArriveLaterAsMessagesOnTheMainThread) {
    engine::testing::World world;
    // The object names decide who hears what: the login answer is expected on "UMeng" and both
    // face answers on "FaceID".
    auto* umeng = engine::SceneObject::Create("UMeng")->AddComponent<MessageProbe>();
    auto* face = engine::SceneObject::Create("FaceID")->AddComponent<MessageProbe>();
    auto& plugin = world.plugin();
    // Each pair is a message name and its argument, so this one is noted as
    // "GetLoginTokenFailed:700001".
    plugin.loginAnswers = {{"GetLoginTokenFailed", "700001"}};

    auto& android = platform::Services::androidPlugin();
    android.GetLoginToken("隐私政策", "https://p", "用户协议", "https://a", "1");
    android.StartFaceDetect("verify-token");
    EXPECT_TRUE(umeng->seen.empty()); // never within the call
    world.RunFrames(1);

    EXPECT_THAT(umeng->seen, ::testing::ElementsAre("GetLoginTokenFailed:700001"));
    // A single StartFaceDetect call gives two messages, and both arrive within the one frame run
    // above.
    EXPECT_THAT(face->seen,
                ::testing::ElementsAre("OnPreDetectFinish:ready", "OnDetectFinish:sim-face-result"));
    EXPECT_FALSE(umeng->offMainThread || face->offMainThread);
    // Asserted rather than expected, because the next line indexes the first call.
    ASSERT_EQ(plugin.CallsTo("GetLoginToken").size(), 1u);
    EXPECT_EQ(plugin.CallsTo("GetLoginToken")[0].args.back(), "1");
    EXPECT_EQ(plugin.CallsTo("StartDetect")[0].args, std::vector<std::string>{"verify-token"});
}

TEST(SimAndroidPlugin, CameraLinkAndImageCallbacksComeFromThePluginThread) {
    engine::testing::World world;
    auto& plugin = world.plugin();
    // The flag decides whether ConnectDevice succeeds for that address. The third camera has no
    // name, which must leave "deviceName" out of the JSON instead of writing an empty one.
    plugin.cameras = {{"VR Cam", "aa:bb", true}, {"Broken", "cc:dd", false}, {std::nullopt, "ee:ff", true}};
    plugin.clipsJson = R"([{"id":"c1","name":"clip","duration":12,"vrtype":111}])";
    // Only this path has a picture, so loading any other path ends in onLoadFailed.
    plugin.pictures["/sdcard/a.mp4"] = "PNGBYTES";

    // The callbacks run on the plugin's thread while the test goes on, so the list needs a lock
    // and the flag is atomic.
    std::mutex m;
    std::vector<std::string> got;
    std::atomic<bool> onMain{false};
    auto note = [&](std::string s) {
        onMain = onMain || engine::MainThread::IsMainThread();
        std::lock_guard lock(m);
        got.push_back(std::move(s));
    };
    auto cb = std::make_shared<platform::WifiDeviceCallback>();
    cb->receiveAllDevice = [&](const std::string& j) { note("devices:" + j); };
    cb->onConnectSucceed = [&] { note("connected"); };
    cb->interruptReason = [&](const std::string& r) { note("interrupt:" + r); };
    cb->onReceiveZip = [&](const std::string& j, const std::string& folder) {
        note("zip:" + folder + ":" + j);
    };
    auto listener = std::make_shared<platform::OnLoadImageListener>();
    listener->onLoad = [&](const std::string& path, const std::string& bytes) {
        note("image:" + path + ":" + bytes);
    };
    listener->onLoadFailed = [&] { note("image failed"); };

    auto& android = platform::Services::androidPlugin();
    android.AddWifiDeviceCallback(cb);
    EXPECT_EQ(android.GetWifiDeviceList(), "[]"); // nothing found before discovery
    android.DiscoverDevice();
    // The failing camera comes first, to show that an interrupted attempt does not keep the next
    // one from connecting.
    android.ConnectDevice("cc:dd");
    android.ConnectDevice("aa:bb");
    android.SendZipMsg();
    android.LoadImage("/sdcard/a.mp4", 30, 30, listener);
    android.LoadImage("/sdcard/missing.mp4", 30, 30, listener);
    // Waits until the plugin has no work left. The callbacks refer to locals of this test, and the
    // list is read below without the lock, so nothing may still be running after this point.
    ASSERT_TRUE(plugin.WaitIdle());

    EXPECT_FALSE(onMain);
    // The order follows the calls above one for one: discovery, failed connect, connect, zip,
    // picture, missing picture.
    EXPECT_THAT(
        got,
        ::testing::ElementsAre(
            R"(devices:[{"deviceName":"VR Cam","deviceAddress":"aa:bb"},{"deviceName":"Broken","deviceAddress":"cc:dd"},{"deviceAddress":"ee:ff"}])",
            "interrupt:connection failed", "connected", "zip:/sdcard/DCIM/Camera:" + plugin.clipsJson,
            "image:/sdcard/a.mp4:PNGBYTES", "image failed"));
    EXPECT_NE(android.GetWifiDeviceList(), "[]");
}

TEST(SimPermissions, AnswersComeLaterThroughTheRightEventAndGrantingHolds) {
    engine::testing::World world;
    auto& sim = world.permissions();
    // Two of the three permissions get a scripted answer. READ_EXTERNAL_STORAGE gets none and is
    // granted, which is the simulation's default.
    sim.SetAnswer("android.permission.CAMERA", platform::PermissionAnswer::DeniedForGood);
    sim.SetAnswer("android.permission.RECORD_AUDIO", platform::PermissionAnswer::Denied);
    std::vector<std::string> got;
    auto callbacks = std::make_shared<platform::PermissionCallbacks>();
    callbacks->granted.Add([&](std::string p) { got.push_back("granted:" + p); });
    callbacks->denied.Add([&](std::string p) { got.push_back("denied:" + p); });
    callbacks->deniedForGood.Add([&](std::string p) { got.push_back("forgood:" + p); });
    // A second handler on the same event: both must run, in the order they were added.
    callbacks->deniedForGood.Add([&](std::string) { got.push_back("second handler"); });

    auto& permissions = platform::Services::permissions();
    EXPECT_FALSE(permissions.Has("android.permission.READ_EXTERNAL_STORAGE"));
    permissions.Request({"android.permission.READ_EXTERNAL_STORAGE", "android.permission.CAMERA",
                         "android.permission.RECORD_AUDIO"},
                        callbacks);
    // Request returns before any answer; the answers need a frame.
    EXPECT_TRUE(got.empty());
    world.RunFrames(1);

    EXPECT_THAT(got, ::testing::ElementsAre("granted:android.permission.READ_EXTERNAL_STORAGE",
                                            "forgood:android.permission.CAMERA", "second handler",
                                            "denied:android.permission.RECORD_AUDIO"));
    EXPECT_TRUE(permissions.Has("android.permission.READ_EXTERNAL_STORAGE"));
    EXPECT_FALSE(permissions.Has("android.permission.CAMERA"));
    // Three permissions asked for in one call count as one request.
    EXPECT_EQ(sim.requests().size(), 1u);
}

TEST(SimWebView, PagesLoadLaterAndHistoryScriptsFollowTheLoads) {
    engine::testing::World world;
    // Set before the view is created, so the pages are known by the time the first LoadUrl runs.
    world.onWebViewCreated = [](platform::SimWebView& v) {
        v.AddPage("https/m/a", {"Page A", false, {R"({"type":"closePage"})"}});
        v.AddPage("https/m/b", {"Page B", false, {}});
    };
    auto view = platform::Services::CreateWebView();
    std::vector<std::string> got;
    view->onTitleChanged = [&](const std::string& t) { got.push_back("title:" + t); };
    view->onPageMessage = [&](const std::string& m, const std::string&) { got.push_back("message:" + m); };
    view->onPageFinished = [&](const std::string& u, bool ok) {
        got.push_back("loaded:" + u + (ok ? "" : " failed"));
    };
    std::string back;
    // Turns a script that did not succeed into the text "failed", which no successful answer here
    // gives.
    auto answer = [&](bool ok, const std::string& r) { back = ok ? r : "failed"; };

    view->LoadUrl("https/m/a");
    world.RunFrames(1);
    view->EvaluateScript(platform::SimWebView::kHistoryStateBackScript, answer);
    world.RunFrames(1);
    EXPECT_EQ(back, "null"); // the site's first page
    // The history is now page A, then page B, so the same script that gave "null" before must name
    // page A.
    view->LoadUrl("https/m/b");
    world.RunFrames(1);
    view->EvaluateScript(platform::SimWebView::kHistoryStateBackScript, answer);
    world.RunFrames(1);
    EXPECT_EQ(back, "https/m/a");
    // This one really goes back, unlike the state script, which only reports. Page A loads again,
    // which is why its title, load and message appear a second time below. The null callback shows
    // that a script may be run without asking for its result.
    view->EvaluateScript(platform::SimWebView::kHistoryBackScript, nullptr);
    // A script the simulation does not know is answered with ok false, so the earlier address in
    // the variable is replaced by "failed".
    view->EvaluateScript("unknown()", answer);
    // No page was added for this address: the load finishes with ok false and gives no title.
    view->LoadUrl("https/m/none");
    world.RunFrames(1);

    EXPECT_EQ(back, "failed");
    EXPECT_THAT(got,
                ::testing::ElementsAre("title:Page A", "loaded:https/m/a", R"(message:{"type":"closePage"})",
                                       "title:Page B", "loaded:https/m/b", "title:Page A", "loaded:https/m/a",
                                       R"(message:{"type":"closePage"})", "loaded:https/m/none failed"));
    // A failed load still becomes the current address.
    EXPECT_EQ(world.lastWebView()->currentUrl(), "https/m/none");
}

TEST(Platform, ReachabilityHasOneSourceOfTruth) {
    engine::testing::World world;
    // Written through the simulated network and read through Application, then the other way
    // round: both must see the same value.
    world.network().Set(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(platform::Services::network().reachability(),
              engine::NetworkReachability::ViaCarrierDataNetwork);

    platform::InterfaceNetwork real;
    // Compared with a fresh probe and not with a fixed value, because the result depends on the
    // machine that runs the test. Creating the real network also replaces the carrier value set
    // above, as the Application check shows.
    EXPECT_EQ(real.reachability(), platform::InterfaceNetwork::Probe());
    EXPECT_EQ(engine::Application::internetReachability(), platform::InterfaceNetwork::Probe());
}

TEST(Platform, CrashReportingReadinessFinishesOnAWorkerThread) {
    engine::testing::World world;
    world.crashReporting().status = 2;
    // The starting values are the wrong ones on purpose: if the callback never ran, both the
    // status and the thread check would fail.
    std::atomic<int> status{-1};
    std::atomic<bool> onMain{true};
    auto& crash = platform::Services::crashReporting();
    crash.CheckAndFixDependencies([&](int s) {
        onMain = engine::MainThread::IsMainThread();
        if (s == platform::CrashReporting::kAvailable)
            crash.SetReportUncaughtExceptionsAsFatal(true);
        status = s;
    });
    // Waits for the worker, so the callback is done with the locals before they are checked.
    world.crashReporting().Join();
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(onMain);
    // Status 2 is not kAvailable, so the callback skipped the setter.
    EXPECT_FALSE(crash.reportsUncaughtExceptionsAsFatal());
}

} // namespace

// The desktop's analytics file: every record on its own line, none kept in memory, and past the cap the
// file starts again with the one older file beside it.
TEST(JsonLinesAnalytics, WritesLinesKeepsNoneInMemoryAndRotatesAtItsCap) {
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("vidro-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto file = dir / "analytics.jsonl";
    auto old = dir / "analytics.jsonl.1";
    platform::JsonLinesAnalytics a(file, 400);
    a.RegisterSuperProperties({{"app", "vidro"}});
    a.Track("play", {{"work", "w1"}});
    EXPECT_TRUE(a.records().empty());
    auto lines = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::vector<nlohmann::ordered_json> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    };
    // Registering the super properties wrote a line of its own, so the tracked event is the second
    // line, at index 1.
    ASSERT_EQ(lines(file).size(), 2u);
    EXPECT_EQ(lines(file)[1]["properties"]["app"], "vidro"); // super properties still merge in
    // Each record holds at least {"properties":{"app":"vidro","work":"w0"}}, which is 42
    // characters. Forty of them exceed 1,600 bytes, so the 400-byte cap is reached several times
    // and the older file is itself replaced.
    for (int i = 0; i < 40; ++i)
        a.Track("play", {{"work", "w" + std::to_string(i)}});
    EXPECT_LE(std::filesystem::file_size(file), 400u);
    // file_size throws when the file does not exist, so this line also shows that a rotation took
    // place.
    EXPECT_LE(std::filesystem::file_size(old), 400u);
    // the newest record is the last line of the current file, the one before it is in the older file or
    // just above it
    EXPECT_EQ(lines(file).back()["properties"]["work"], "w39");
    EXPECT_FALSE(lines(old).empty());
    std::filesystem::remove_all(dir);
}

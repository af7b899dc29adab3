// Watch sessions of the feed: what the player's events send, as tables of steps and the reports each
// step must bring.
#include "support/FeedScene.h"

#include "player/core/VESKWorkReportManager.h"
#include "shell/state/AppBaseInfoManager.h"
#include "shell/state/VESKGlobalSetting.h"

#include <algorithm>

namespace playertest {
namespace {

// A scene's reports are read through Next, which counts one path at a time. The work path is its
// default, and the live room case passes the live path instead.
const std::string kSession = "/vr/stay_data/session_id";
const std::string kWork = "/vr/stay_data/report_work";
const std::string kLive = "/vr/stay_data/report_live";

// The reporter sits on an object marked to survive scene loads, because WatchScene adds it before
// the feed's scene is up.
vr::VESKWorkReportManager* AddReporter() {
    auto* launcher = engine::SceneObject::Create("AppLauncher");
    engine::DontDestroyOnLoad(launcher);
    return launcher->AddComponent<vr::VESKWorkReportManager>();
}

struct Reported {
    std::vector<json> bodies;
    // The codes keep the order of bodies, which Next has sorted ascending, so the expected lists
    // in the step tables must be ascending too: {0, 4}, not {4, 0}.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& b : bodies)
            codes.push_back(b["crucial"]);
        return codes;
    }
};

class WatchScene {
public:
    // The callback runs while scene is still being constructed. It may therefore use reporter,
    // which is declared earlier, and scene.server, but not m_seen, which is initialised after
    // scene.
    explicit WatchScene(std::vector<json> feed, bool sessionAnswers = true)
        : reporter(nullptr), scene(std::move(feed), false, [this, sessionAnswers] {
              // These settings are static and outlive a scene, so they are put back here.
              // Otherwise a value left by an earlier case would decide whether this one reports.
              vr::VESKGlobalSetting::isCanReport = false;
              vr::VESKGlobalSetting::currentFeedListType = vr::VESKGlobalSetting::FeedListType::Common;
              reporter = AddReporter();
              if (sessionAnswers)
                  scene.server.OnJson(kSession,
                                      {{"code", "0"}, {"msg", ""}, {"body", {{"sessionId", "s1"}}}});
              else
                  scene.server.OnJson(kSession, {{"code", "1"}, {"msg", "no"}, {"body", nullptr}});
              for (const auto& path : {kWork, kLive})
                  scene.server.OnJson(path, {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
          }) {}

    // The reports that arrived since the last call, sorted by code (concurrent posts may arrive out of
    // order), once there are n of them; a short settle shows any extra one.
    Reported Next(size_t n, const std::string& path = kWork) {
        // With n of 0 the condition holds at once, and the three frames below are what would
        // reveal an unwanted report. A wait that runs out is not flagged here: the caller sees too
        // few bodies.
        scene.world.RunUntil([&] { return scene.server.RequestsTo(path).size() >= m_seen + n; }, 5);
        scene.world.RunFrames(3);
        auto all = scene.server.RequestsTo(path);
        Reported r;
        for (size_t i = m_seen; i < all.size(); ++i)
            r.bodies.push_back(json::parse(all[i].body));
        // Moving the mark past everything that arrived, extras included, keeps a surplus report
        // from being counted again in the next step.
        m_seen = all.size();
        std::sort(r.bodies.begin(), r.bodies.end(),
                  [](const json& a, const json& b) { return a["crucial"] < b["crucial"]; });
        return r;
    }

    // Before the scene, which sets it while it starts.
    vr::VESKWorkReportManager* reporter{nullptr};
    FeedScene scene;

private:
    // One counter serves whichever path is passed to Next, so a scene has to stay with a single
    // path. Mixing two would skip or repeat reports.
    size_t m_seen{0};
};

TEST(WatchReports, EventsOfTheFeedBringTheirReports) {
    enum class Step { FirstFrame, Heartbeat, Pause, Play, End, Next, Quiet };
    struct Case {
        const char* what;
        std::vector<std::pair<Step, std::vector<int>>> steps;
    };
    // Each step lists the exact codes it must bring, so a missing report fails as surely as an
    // extra one. In the second case the skip brings 0 and 4, the quiet stretch brings nothing, and
    // the next first frame brings 0 and 1 again.
    const Case cases[] = {
        {"a start, heartbeats and a pause",
         {{Step::FirstFrame, {0, 1}},
          {Step::Heartbeat, {0}},
          {Step::Pause, {0}},
          {Step::Play, {0}},
          {Step::Heartbeat, {0}}}},
        {"a skip closes reporting until the next session",
         {{Step::FirstFrame, {0, 1}}, {Step::Next, {0, 4}}, {Step::Quiet, {}}, {Step::FirstFrame, {0, 1}}}},
        {"a looping video goes on reporting after its end",
         {{Step::FirstFrame, {0, 1}}, {Step::End, {2}}, {Step::Heartbeat, {0}}, {Step::Heartbeat, {0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case starts the count of seen reports at zero. Three works leave
        // the skip something to move on to.
        WatchScene w({Work("w1", 111, "/a.mp4"), Work("w2", 111, "/b.mp4"), Work("w3", 111, "/c.mp4")});
        auto& s = w.scene;
        for (const auto& [step, codes] : c.steps) {
            switch (step) {
            case Step::FirstFrame:
                s.ShowFirstFrame(120);
                break;
            case Step::Heartbeat:
                s.world.Advance(5);
                break;
            case Step::Pause:
                s.player().Pause(true);
                break;
            case Step::Play:
                s.player().Play(true);
                break;
            case Step::End:
                // The end is announced on the bus instead of being played out, so the clip keeps
                // running and the heartbeats after it can be checked.
                vr::EventDispatcher::Instance().dispatchEvent(vr::EventName::VESK_MEDIA_FINISHED_PLAYING);
                break;
            case Step::Next:
                s.player().Next();
                break;
            case Step::Quiet:
                // A heartbeat step advances by 5 and expects one report, so 11 spans two of them.
                // Reporting that had not stopped would show up here.
                s.world.Advance(11);
                break;
            }
            Reported r = w.Next(codes.size());
            EXPECT_EQ(r.Codes(), codes) << "after step " << static_cast<int>(step);
            for (const auto& b : r.bodies)
                EXPECT_EQ(b["sessionId"], "s1");
        }
    }
}

TEST(WatchReports, ProgressSessionFallbackAndLiveRooms) {
    {
        SCOPED_TRACE("the server gives no session id");
        WatchScene w(std::vector<json>{Work("w9", 111, "/a.mp4")}, false);
        w.scene.ShowFirstFrame(120);
        Reported r = w.Next(2);
        ASSERT_EQ(r.bodies.size(), 2u);
        // Without a session id from the server, the work id followed by the device id takes its
        // place. Index 1 is the report with the higher code, since Next sorts them.
        EXPECT_EQ(r.bodies[1]["sessionId"], "w9" + vr::AppBaseInfoManager::Instance().GetDeviceId());
        EXPECT_EQ(r.bodies[1]["workId"], "w9");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test on the raw text of the body.
        EXPECT_EQ(w.scene.server.RequestsTo(kWork).at(0).body.rfind("{\"sessionId\":", 0), 0u)
            << "the members in their order";

        // Position against the timeline.
        auto& p = w.scene.playback();
        // The clock is stopped so that the position stays exactly where the loop puts it.
        p.clockRuns = false;
        // Against the 120 given to ShowFirstFrame, 30 makes 25 percent and 118.9 makes 99.08, cut
        // to 99. A position past the end, 130, gives 0 and not 108 or 100.
        const std::pair<double, int> progress[] = {{30, 25}, {118.9, 99}, {130, 0}, {0, 0}};
        for (auto [position, percent] : progress) {
            p.scripted.position = position;
            w.scene.world.RunFrames(1);
            w.reporter->Report(0);
            EXPECT_EQ(w.Next(1).bodies.at(0)["progress"], percent) << position;
        }
        // The position is left above zero, so a plain division by the duration would have no
        // usable result. The report must carry 0.
        p.scripted.duration = 0;
        p.scripted.position = 10;
        w.scene.world.RunFrames(1);
        w.reporter->Report(0);
        EXPECT_EQ(w.Next(1).bodies.at(0)["progress"], 0) << "a zero duration";
    }
    {
        SCOPED_TRACE("a live room");
        WatchScene w(std::vector<json>{LiveRoom("L5", 121, "/live.mp4")});
        w.scene.ShowFirstFrame(120);
        Reported r = w.Next(2, kLive);
        ASSERT_EQ(r.bodies.size(), 2u);
        EXPECT_EQ(r.bodies[1]["liveId"], "L5");
        EXPECT_FALSE(r.bodies[1].contains("progress"));
        EXPECT_TRUE(w.scene.server.RequestsTo(kWork).empty());
    }
    {
        SCOPED_TRACE("the album plays");
        WatchScene w(std::vector<json>{Work("w1", 111, "/a.mp4")});
        // This has to follow the scene's construction, whose callback sets the type to Common. It
        // is set back at the end of the block because the setting is static.
        vr::VESKGlobalSetting::currentFeedListType = vr::VESKGlobalSetting::FeedListType::Album;
        w.scene.ShowFirstFrame(120);
        // 6 is longer than the 5 of a heartbeat step, so a report sent by the timer would have
        // been caught as well as one sent at the start.
        w.scene.world.Advance(6);
        EXPECT_TRUE(w.scene.server.RequestsTo(kSession).empty());
        EXPECT_TRUE(w.scene.server.RequestsTo(kWork).empty());
        vr::VESKGlobalSetting::currentFeedListType = vr::VESKGlobalSetting::FeedListType::Common;
    }
}

} // namespace
} // namespace playertest

// Adverts of the feed: the day's schedule to feed entries, the overlay's first-screen and feed styles,
// the call-to-action's addresses, and the watched adverts kept day by day in "Example.json".
#include "support/FeedScene.h"

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "net/NetFixture.h"
#include "shell/services/ZAVADCanvasScript.h"
#include "shell/services/ZAVADManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace playertest {
namespace {

const std::string kSchedule = "/vr/advertisement/getAdSchedule";
const std::string kFeedPath = "/vr/feed/work/recommend";

// 2026-03-10 12:00 at UTC+8, the world's local zone.
constexpr int64_t kMarch10 = 1'773'115'200'000;
// One day in milliseconds: 24 × 3,600 × 1,000. Added to kMarch10 it gives noon of the next day.
constexpr int64_t kDay = 86'400'000;

// A schedule entry with a web address to open. The id also goes into the button text, so the label
// tells which advert the overlay shows.
json Advert(const std::string& id, bool topView = true) {
    return {{"workId", id},
            {"workTitle", "advert " + id},
            {"playUrl", "https://ads.example/" + id + ".mp4"},
            {"quality", 111},
            {"adTopViewStyle", topView},
            {"adInfo",
             {{"adId", 1},
              {"adType", 1},
              {"buttonText", "Learn more " + id},
              {"adSite", "https://ads.example/"}}}};
}

// The date is passed on as written, so a test can hand in leading zeros or plain nonsense.
json Day(const std::string& date, std::vector<json> adverts) {
    return {{"date", date}, {"list", adverts}};
}

json Schedule(std::vector<json> days) {
    return {{"code", "0"}, {"msg", ""}, {"body", {{"adSchedule", days}}}};
}

// The main scene at a time of day: the schedule is answered and handled first, then comes a feed of two
// works.
class AdvertScene {
public:
    // The order matters. The clock is set before the scene loads, because the schedule is compared
    // with today's date, and the feed's answer is held back until the schedule has been handled.
    // Without that the works could reach the list first and the advert would not be the first
    // entry.
    explicit AdvertScene(const json& schedule, int64_t now = kMarch10) {
        world.clock().SetUtcMilliseconds(now);
        vr::NetConfig::UseServer(server.Url());
        server.OnJson(kSchedule, schedule);
        server.On(kFeedPath, [gate = m_feed](const FakeApiServer::Request&) {
            // Blocks the feed's answer until the constructor opens the gate.
            gate.Wait()();
            json works = {Work("w0", 111, "/clip0.mp4"), Work("w1", 111, "/clip1.mp4")};
            return FakeApiServer::Reply::Json({{"code", "0"}, {"msg", ""}, {"body", {{"list", works}}}});
        });
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
        // Any outcome of the schedule writes a line with this mark, be it an advert, none or a
        // failure, so the wait fits every case.
        handled = world.RunUntil([&] { return world.log().Contains("[AD]: "); });
        world.RunFrames(2);
        // Taken before the feed is let in, so the time spent waiting for the works counts as part
        // of the first screen.
        shownAt = engine::Time::time();
        m_feed.Open();
        // The entries already listed before the feed came. With one advert the wait below ends at
        // 1 + 2 = 3 entries, without any at 2.
        int adverts = static_cast<int>(lists().recommendVidroPlayList.size());
        fed = world.RunUntil([&] { return lists().GetRecommendListCount() == adverts + 2; });
        world.RunFrames(2);
    }

    // The workIds of the entries with vtype 2, in list order; the ordinary works of the feed are
    // passed over.
    std::vector<std::string> AdvertIds() {
        std::vector<std::string> ids;
        for (const auto& e : lists().recommendVidroPlayList)
            if (e->vtype == 2)
                ids.push_back(e->workId);
        return ids;
    }
    vr::MainVideoPlayListController& lists() { return vr::MainVideoPlayListController::GetInstance(); }
    vr::ZAVADCanvasScript& overlay() {
        return *engine::SceneObject::Find("ADCanvas")->GetComponent<vr::ZAVADCanvasScript>();
    }
    // Which of the call-to-action, preload and skip buttons show.
    std::string Buttons() {
        // One character per button in a fixed order, a dash for a hidden one: "C--" means only the
        // call-to-action shows. activeInHierarchy also counts a button as hidden when an object
        // above it is switched off.
        auto& o = overlay();
        std::string shown;
        shown += o.CenterButton->activeInHierarchy() ? "C" : "-";
        shown += o.PreLoadButton->activeInHierarchy() ? "P" : "-";
        shown += o.SkipADButton->activeInHierarchy() ? "S" : "-";
        return shown;
    }
    // The index counts adverts as well: with one advert in front, 0 is the advert and 1 is the
    // first work.
    void Play(int index) {
        vr::MediaController::Instance()->JumpVideoWithItemIndex(index);
        world.RunFrames(2);
    }

    FakeApiServer server; // first, so it is gone last, after the app's connections
    engine::testing::World world;
    // The results of the two waits are kept here because gtest's ASSERT macros cannot be used in a
    // constructor. Tests check them before relying on the lists.
    bool handled{false};
    bool fed{false};
    // When an advert that came first began to play.
    double shownAt{0};

private:
    // Closed until the schedule has been handled; the feed's handler waits on a copy of it.
    vr::testing::Gate m_feed;
};

// The whole file as text, or an empty string when it cannot be opened. json::parse then throws, so
// a missing file fails the test.
std::string ReadExample() {
    std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) /
                     vr::ZAVADManager::kFileName);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AdvertSchedule, OnlyAnAdvertOfTodayWithAnAddressJoinsTheFeedOnce) {
    struct Case {
        const char* name;
        json schedule;
        std::vector<std::string> adverts;
        // A part of the log line the case must produce.
        const char* logged;
        // True when something in the schedule is dropped, which must be logged in exactly one
        // summary line however many entries it concerns.
        bool leftOut{false};
    };
    // Dates count only in the form without leading zeros, so "2026-03-10" is treated as unreadable
    // although it names the right day, and so is 2026-2-30, which does not exist. An entry whose
    // play address is an object instead of text is dropped, and the next advert of that day takes
    // its place. A later day is not an error: it is kept out of today's feed without a "left out"
    // line.
    const Case cases[] = {
        {"none", Schedule({}), {}, "无广告数据----"},
        {"failed", json{{"code", "1"}, {"msg", "busy"}, {"body", nullptr}}, {}, "[AD]: no advert: busy"},
        {"today",
         Schedule({Day("2026-3-10", {Advert("A1"), Advert("A2")})}),
         {"A1"},
         "advert of the day: A1"},
        {"three days, one entry",
         Schedule({Day("2026-3-10", {Advert("A1")}), Day("2026-3-11", {Advert("A2")}),
                   Day("2026-3-12", {Advert("A3")})}),
         {"A1"},
         "advert of the day: A1"},
        {"expired",
         Schedule({Day("2026-3-9", {Advert("A1")})}),
         {},
         "1 days of a past or unreadable date",
         true},
        {"leading zeros",
         Schedule({Day("2026-03-10", {Advert("A1")})}),
         {},
         "1 days of a past or unreadable",
         true},
        {"no date",
         Schedule({Day("tomorrow", {Advert("A1")}), Day("2026-2-30", {Advert("A2")})}),
         {},
         "2 days of a past or unreadable date",
         true},
        {"no play address",
         Schedule({Day("2026-3-10", {json{{"workId", "A1"}, {"playUrl", json::object()}}, Advert("A2")})}),
         {"A2"},
         "1 adverts without a work or a play address",
         true},
        {"only tomorrow", Schedule({Day("2026-3-11", {Advert("A2")})}), {}, "no advert left for today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so neither the log nor the request count carries over to the
        // next.
        AdvertScene s(c.schedule);
        ASSERT_TRUE(s.handled);
        ASSERT_TRUE(s.fed);
        // At most one advert joins, even when the day has two or the schedule covers several days.
        EXPECT_EQ(s.AdvertIds(), c.adverts);
        EXPECT_TRUE(s.world.log().Contains(c.logged));
        // said once, in one line
        EXPECT_EQ(s.world.log().Matching("left out of the schedule").size(), c.leftOut ? 1u : 0u);
        if (!c.adverts.empty()) {
            // It came before the first page, so it plays first, in the first-screen style.
            EXPECT_EQ(s.lists().recommendVidroPlayList[0]->workId, c.adverts[0]);
            EXPECT_EQ(s.Buttons(), "CPS");
        } else {
            EXPECT_EQ(s.Buttons(), "---");
        }
        // The schedule is asked for once, also when it failed or was empty.
        EXPECT_EQ(s.server.RequestsTo(kSchedule).size(), 1u);
    }
}

TEST(AdvertOverlay, ThreeButtonsForThreeSecondsThenOnlyTheCallToActionOfATopViewAdvert) {
    // The flag decides only whether the call-to-action shows. Preload and skip come and go in the
    // same way for both kinds.
    for (bool topView : {true, false}) {
        SCOPED_TRACE(topView ? "top view" : "no top view");
        AdvertScene s(Schedule({Day("2026-3-10", {Advert("A1", topView)})}));
        ASSERT_TRUE(s.fed);
        auto& o = s.overlay();
        EXPECT_EQ(o.currentStyle, vr::ZAVADCanvasType::FirstScreen);
        EXPECT_EQ(s.Buttons(), topView ? "CPS" : "-PS");
        auto* label = o.CenterButton->FindDescendant("TextTMP")->GetComponent<engine::Text>();
        EXPECT_EQ(label->text(), "Learn more A1");
        // What is left of the first screen after the time already spent on loading the feed. If
        // 0.1 s of the 3 s are gone, 2.9 s are left: the first step goes 2.7 s on and must change
        // nothing, and the second passes the end by 0.2 s.
        double left = vr::ZAVADCanvasScript::kFirstScreenSeconds - (engine::Time::time() - s.shownAt);
        // On a very slow start too little time would remain for the step just before the change,
        // so the test stops here instead of giving a misleading result.
        ASSERT_GT(left, 0.5);
        s.world.Advance(left - 0.2);
        EXPECT_EQ(s.Buttons(), topView ? "CPS" : "-PS");
        s.world.Advance(0.4);
        EXPECT_EQ(o.currentStyle, vr::ZAVADCanvasType::Feed);
        EXPECT_EQ(s.Buttons(), topView ? "C--" : "---");
        // An ordinary work shows none; the advert again only the call-to-action, never the other two.
        s.Play(1);
        EXPECT_EQ(s.Buttons(), "---");
        // The first screen belongs to the first showing only; coming back to the advert does not
        // start it again.
        s.Play(0);
        EXPECT_EQ(s.Buttons(), topView ? "C--" : "---");
        EXPECT_EQ(o.currentStyle, vr::ZAVADCanvasType::Feed);
    }
}

TEST(AdvertOverlay, SkipGoesToTheFeedStyleAtOnceAndTheCallToActionOpensOnlyWebAddresses) {
    AdvertScene s(Schedule({Day("2026-3-10", {Advert("A1")})}));
    ASSERT_TRUE(s.fed);
    ASSERT_EQ(s.Buttons(), "CPS");
    // Goes through the real button, so its wiring to the overlay is tested too.
    ASSERT_TRUE(s.world.Click("ADCanvas/SkipADButton"));
    s.world.RunFrames(1);
    EXPECT_EQ(s.overlay().currentStyle, vr::ZAVADCanvasType::Feed);
    EXPECT_EQ(s.Buttons(), "C--");
    // The 3 s of the first screen change nothing once skipped.
    s.world.Advance(3.5);
    EXPECT_EQ(s.Buttons(), "C--");

    // The list of opened addresses is shared by the whole application, so only its growth is
    // checked.
    size_t before = engine::Application::openedUrls().size();
    ASSERT_TRUE(s.world.Click("ADCanvas/CenterButton"));
    ASSERT_EQ(engine::Application::openedUrls().size(), before + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), "https://ads.example/");

    struct Site {
        const char* address;
        bool opens;
    };
    // Only http and https addresses open, in upper or lower case. The address is taken as it
    // stands: a leading space is not trimmed, so even a web address behind one is refused.
    for (const Site& site : {Site{"http://shop.example/a?b=1", true}, Site{"HTTPS://shop.example/", true},
                             Site{"javascript:alert(1)", false}, Site{"file:///etc/passwd", false},
                             Site{"intent://scan/#Intent;scheme=zxing;end", false},
                             Site{" https://shop.example/", false}, Site{"", false}}) {
        SCOPED_TRACE(site.address);
        vr::ADInfo info;
        info.adSite = site.address;
        // Put straight into the overlay, and JumpToADPage is called without a click, so one scene
        // serves all the addresses.
        s.overlay().currentAD = info;
        size_t n = engine::Application::openedUrls().size();
        s.overlay().JumpToADPage();
        EXPECT_EQ(engine::Application::openedUrls().size(), n + (site.opens ? 1 : 0));
    }
    // Without an advert description the button does nothing.
    s.overlay().currentAD.reset();
    size_t n = engine::Application::openedUrls().size();
    s.overlay().JumpToADPage();
    EXPECT_EQ(engine::Application::openedUrls().size(), n);
}

TEST(AdvertDates, TodayIsTheLocalDateWithoutLeadingZeros) {
    engine::testing::World world;
    // 2022-08-18 09:00 at UTC+8
    world.clock().SetUtcMilliseconds(1'660'784'400'000);
    ASSERT_EQ(engine::Time::LocalNow().day, 18);
    EXPECT_TRUE(vr::ZAVADManager::IsToday("2022-8-18"));
    // The same day, but with a leading zero: the date must be written just as the schedule writes
    // it.
    EXPECT_FALSE(vr::ZAVADManager::IsToday("2022-08-18"));
    EXPECT_FALSE(vr::ZAVADManager::IsToday("2022-8-17"));
    EXPECT_FALSE(vr::ZAVADManager::IsToday("2022-8"));
    EXPECT_FALSE(vr::ZAVADManager::IsToday(""));
    // Just before local midnight is still the 18th; UTC has long been there.
    world.clock().SetUtcMilliseconds(1'660'838'399'000);
    // The time set is 15:59:59 UTC, that is 23:59:59 at UTC+8, the last second of the 18th.
    EXPECT_TRUE(vr::ZAVADManager::IsToday("2022-8-18"));
}

TEST(AdvertWatched, TwoDaysOfTheSameDateBothGetTheMark) {
    vr::QHADLoadResult schedule;
    vr::AD a, b;
    a.workId = "A1";
    b.workId = "A2";
    // A1 stands twice in the first day, and the date 2026-3-10 comes twice with another day in
    // between. This shows whether marking stops at the first matching day or the first matching
    // entry.
    schedule.adSchedule = {{"2026-3-10", {b, a, a}}, {"2026-3-11", {a}}, {"2026-3-10", {a}}};
    // Changes the schedule in place: in every day with this date, the first entry of the work gets
    // the mark.
    vr::ZAVADManager::MarkADVisited(a, "2026-3-10", schedule);
    EXPECT_FALSE(schedule.adSchedule[0].list[0].todayHasWatched);
    EXPECT_TRUE(schedule.adSchedule[0].list[1].todayHasWatched);
    EXPECT_FALSE(schedule.adSchedule[0].list[2].todayHasWatched); // the first of the work only
    EXPECT_FALSE(schedule.adSchedule[1].list[0].todayHasWatched);
    EXPECT_TRUE(schedule.adSchedule[2].list[0].todayHasWatched);
    // The first entry without a mark is A2 at index 0; the unmarked second A1 comes after it.
    EXPECT_EQ(vr::ZAVADManager::GetTodayFirstNotVisitedAD(schedule.adSchedule[0])->workId, "A2");
}

// The watched adverts of a day survive a restart that day and are forgotten the next day.
TEST(AdvertWatched, ExampleJsonKeepsTheDaysMarksAcrossRunsAndRollsOverAtMidnight) {
    const json schedule = Schedule(
        {Day("2026-3-10", {Advert("A1"), Advert("A2")}), Day("2026-3-11", {Advert("A1"), Advert("A2")})});
    FakeApiServer server;
    engine::testing::World world;
    vr::NetConfig::UseServer(server.Url());
    server.OnJson(kSchedule, schedule);
    // One run of the manager: what it reports, once the answer is in.
    auto run = [&](int64_t now) {
        world.clock().SetUtcMilliseconds(now);
        // Stands for a restart: the next Instance() is a new manager that knows of earlier runs
        // only what the file holds.
        vr::ZAVADManager::DestroyInstance();
        // Two levels: the outer one tells whether the manager has reported at all, the inner one
        // holds the advert's id or nothing when none is left.
        std::optional<std::optional<std::string>> reported;
        auto& manager = vr::ZAVADManager::Instance();
        manager.ADSuccess = [&](const std::optional<vr::AD>& ad) {
            reported = ad ? std::optional<std::string>(ad->workId) : std::optional<std::string>();
        };
        // A failure is reported as no advert, so the wait ends in that case as well.
        manager.ADFailure = [&](const std::string&) { reported = std::optional<std::string>(); };
        EXPECT_TRUE(world.RunUntil([&] { return reported.has_value(); }));
        // If no report came, the expectation above has already failed, and the result is the same
        // as for no advert.
        return reported.value_or(std::nullopt);
    };

    EXPECT_EQ(run(kMarch10), "A1");
    json file = json::parse(ReadExample());
    EXPECT_EQ(file["adSchedule"][0]["date"], "2026-3-10");
    // The file exists before anything has played: the schedule is stored as soon as it is handled,
    // with no advert watched.
    EXPECT_EQ(file["adSchedule"][0]["list"][0]["todayHasWatched"], false);
    // A1 plays: watched, and written at once.
    vr::ZAVADManager::Instance().ADPlayed("A1");
    file = json::parse(ReadExample());
    EXPECT_EQ(file["adSchedule"][0]["list"][0]["todayHasWatched"], true);
    // The mark belongs to one day. A1 is also planned for the 11th and must stay unwatched there.
    EXPECT_EQ(file["adSchedule"][1]["list"][0]["todayHasWatched"], false);
    EXPECT_TRUE(ReadExample().ends_with("}\n"));

    // Later that day the new schedule keeps A1 watched: A2 is next; once it played, none is left.
    EXPECT_EQ(run(kMarch10 + 3'600'000), "A2");
    // Goes to the manager the last run created, which has already merged the stored marks into the
    // new schedule.
    vr::ZAVADManager::Instance().ADPlayed("A2");
    // The server still sends both adverts; only the marks in the file rule them out.
    EXPECT_EQ(run(kMarch10 + 7'200'000), std::nullopt);

    // The next day starts afresh, and the past day leaves the file.
    EXPECT_EQ(run(kMarch10 + kDay), "A1");
    file = json::parse(ReadExample());
    // Asserted because the lines below index the first day. The 10th is gone, so the 11th has
    // moved up to index 0.
    ASSERT_EQ(file["adSchedule"].size(), 1u);
    EXPECT_EQ(file["adSchedule"][0]["date"], "2026-3-11");
    EXPECT_EQ(file["adSchedule"][0]["list"][1]["todayHasWatched"], false);

    // A file that is not JSON counts as none and is written anew.
    {
        // The block closes the stream, so the text is on disk before the manager reads it. Opening
        // it this way also empties the old file.
        std::ofstream out(std::filesystem::path(engine::Application::persistentDataPath()) /
                          vr::ZAVADManager::kFileName);
        // Cut off in the middle of the array, as after an interrupted write.
        out << "{\"adSchedule\": [";
    }
    // Unreadable text must come back as no value and not as an exception.
    EXPECT_EQ(vr::ZAVADManager::Instance().ReadFromPresistentData(), std::nullopt);
    EXPECT_EQ(run(kMarch10 + kDay), "A1");
    // The run above has replaced the broken text with a complete file.
    EXPECT_NO_THROW(json::parse(ReadExample()));
    // Ends the manager while the world and the server it was used with still exist.
    vr::ZAVADManager::DestroyInstance();
}

} // namespace
} // namespace playertest

// The demo server that `./dev run` starts, met the way the app meets it: its signed requests are answered,
// a request signed with another key is refused.
#include "community/VESKSigninModel.h"
#include "net/api/ApiRequest.h"
#include "net/api/QHUserAPI.h"
#include "net/api/UploadApi.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonAPI.h"
#include "net/http/NetConfig.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/ObjectStorage.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/services/FaceID.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. DemoServer copies from it, so that the spawned
// server keeps the test's environment apart from one variable.
extern char** environ;

namespace vr::testing {
namespace {

// The demo server on a free port, given the app's packed configuration.
class DemoServer final {
public:
    // Port 0 leaves the choice of port to the server side, and the number comes back through the
    // file named by --port-file. The constructor reports no error itself: when the spawn fails or
    // no port appears in time, m_port stays empty and so does Url(), which each test asserts on
    // before it goes further. Arguments in extra follow the standard ones.
    explicit DemoServer(const std::filesystem::path& folder, std::vector<std::string> extra = {}) {
        auto portFile = folder / "demo-port";
        // A port file left in the folder by an earlier server would be read by the loop below at
        // once, before the new server has written its own. The tests that start two servers in one
        // folder depend on this removal.
        std::filesystem::remove(portFile);
        std::string bin = std::string(VIDRO_BUILD_DIR) + "/vidro-devserver";
        std::string config = std::string(VIDRO_RESOURCES) + "/ConfigFile/NetConfig.json";
        std::string port = portFile.string();
        std::vector<std::string> args{bin, "--port", "0", "--port-file", port, "--config", config};
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers lead into the strings of args, so args must not grow or change from here
        // on. posix_spawn finds the end of the list by its null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // In a ThreadSanitizer build the server is a partner of the test, not under test: what the sanitizer
        // has to say about cpp-httplib's threads stays out of the report.
        std::vector<std::string> env{"TSAN_OPTIONS=report_bugs=0"};
        // Leaves out an inherited TSAN_OPTIONS. With two entries of that name, which one counts
        // would be up to whoever reads the environment.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("TSAN_OPTIONS=", 0) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        // On failure posix_spawn returns an error number and the pid cannot be relied on, hence
        // the reset to 0. That 0 skips the wait for the port and keeps the destructor from
        // signalling: kill with pid 0 would reach the test's whole process group.
        if (posix_spawn(&m_pid, bin.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        // Looks at most 500 times with pauses of 10 ms, about 5 seconds in all. While the file is
        // missing or empty the extraction yields nothing and m_port stays empty, so the next round
        // tries again.
        for (int i = 0; i < 500 && m_pid && m_port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream(portFile) >> m_port;
        }
    }
    // Blocks until the server has ended, so that no zombie process is left behind and a loop's
    // next server starts after the former is gone. A server that started but reported no port is
    // stopped here too.
    ~DemoServer() {
        if (!m_pid)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::string Url() const { return m_port.empty() ? std::string() : "http://127.0.0.1:" + m_port; }

private:
    pid_t m_pid{0};
    std::string m_port;
};

TEST(DemoServerTest, AnswersTheAppsSignedRequestsAndRefusesOthers) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // port file.
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // made first and gone last, so the app's open connections have closed when it stops
    DemoServer demo(folder);
    engine::testing::World world;
    ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
    NetConfig::UseServer(demo.Url());
    LoginResult login;
    login.accessToken = "demo-access";
    login.refreshToken = "demo-refresh";
    login.user.userId = "7";
    ZAVUserSessionManager::UpdateUserSession(login, false);

    // Successes and failure texts go into one list, so a refused call ends the wait as well and
    // its text shows up in the comparison. The n given to wait is the total since the start of the
    // test, not the number of new answers: 2, then 3, then 4.
    std::vector<std::string> outcomes;
    auto wait = [&](std::size_t n) { return world.RunUntil([&] { return outcomes.size() == n; }); };
    // a GET without parameters, a logged-in GET with a query, a POST
    ZAVCommonAPI::getServerConfig([&](const QHServerConfigResult&) { outcomes.push_back("ok"); },
                                  [&](const std::string& m) { outcomes.push_back(m); });
    // The work id holds a space, a slash and a non-ASCII character. The call succeeds only if the
    // app and the server agree on the signature for a value that has to be escaped in the query.
    WorkAPI::CheckWorkLiked(
        "7", "work 1/中", [&](const QHCheckWorkLikedResult&) { outcomes.push_back("ok"); },
        [&](const std::string& m) { outcomes.push_back(m); });
    ASSERT_TRUE(wait(2));
    // a user the demo knows (it refuses to follow someone it has never heard of)
    QHUserAPI::FollowUser(
        "501", [&](const SimpleUserInfo&) { outcomes.push_back("ok"); },
        [&](const std::string& m) { outcomes.push_back(m); });
    ASSERT_TRUE(wait(3));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "ok", "ok"}));

    // Changes the salt on the app's side alone, since the server was given its configuration when
    // it started. The refusal comes back through the failure callback with the server's text.
    NetConfig::Current().salt = "another-salt-of-27-letters!";
    ZAVCommonAPI::getServerConfig([&](const QHServerConfigResult&) { outcomes.push_back("ok"); },
                                  [&](const std::string& m) { outcomes.push_back(m); });
    ASSERT_TRUE(wait(4));
    EXPECT_EQ(outcomes.back(), "the request signature does not match");
    std::filesystem::remove_all(folder);
}

// The demo's switch decides whether the app is told a newer version exists; the data says no.
TEST(DemoServerTest, ItsUpdateSwitchReachesTheConfiguration) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-switch-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Two rounds, each with its own server: without arguments the flag must come back as 1, with
    // the switch as 3. Neither is 0, which leaves 0 free to mean that no answer has come yet.
    for (auto [extra, flag] : {std::pair{std::vector<std::string>{}, 1},
                               {std::vector<std::string>{"--switch", "isReleaseNewVersion=3"}, 3}}) {
        DemoServer demo(folder, extra);
        engine::testing::World world;
        ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
        NetConfig::UseServer(demo.Url());
        int seen = 0;
        // Without a failure callback a failed call leaves seen at 0, and it is the assertion on
        // RunUntil that shows it.
        ZAVCommonAPI::getServerConfig([&](const QHServerConfigResult& c) { seen = c.isReleaseNewVersion; },
                                      nullptr);
        ASSERT_TRUE(world.RunUntil([&] { return seen != 0; }));
        EXPECT_EQ(seen, flag);
    }
    std::filesystem::remove_all(folder);
}

// The advert schedule: empty unless switched on, then the demo's adverts for today and tomorrow by the
// machine's calendar, written without leading zeros, each playing the demo's advert clip.
TEST(DemoServerTest, ListsItsAdvertsForTodayAndTomorrowOnlyWhenAsked) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-adverts-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // struct tm counts years from 1900 and months from 0, and std::to_string adds no padding:
    // tm_mon 2 with tm_mday 7 ends in "-3-7", not in "-03-07".
    auto date = [](int days) {
        std::time_t when = std::time(nullptr) + days * 86400;
        std::tm local{};
        localtime_r(&when, &local);
        return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
               std::to_string(local.tm_mday);
    };
    for (bool on : {false, true}) {
        DemoServer demo(folder,
                        on ? std::vector<std::string>{"--adverts", "on"} : std::vector<std::string>{});
        engine::testing::World world;
        ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
        NetConfig::UseServer(demo.Url());
        // An empty schedule is the right answer in the first round, so the optional, not the size
        // of the list, tells whether the answer has come.
        std::optional<QHADLoadResult> schedule;
        WorkAPI::GetADs([&](const QHADLoadResult& r) { schedule = r; }, nullptr);
        ASSERT_TRUE(world.RunUntil([&] { return schedule.has_value(); }));
        if (!on) {
            EXPECT_TRUE(schedule->adSchedule.empty());
            continue;
        }
        ASSERT_EQ(schedule->adSchedule.size(), 2u);
        EXPECT_EQ(schedule->adSchedule[0].date, date(0));
        EXPECT_EQ(schedule->adSchedule[1].date, date(1));
        ASSERT_FALSE(schedule->adSchedule[0].list.empty());
        for (const auto& ad : schedule->adSchedule[0].list) {
            // The clip's address must carry the port this server got at its start, so the expected
            // value is built from Url().
            EXPECT_EQ(ad.playUrl, demo.Url() + "/media/advert.mp4");
            ASSERT_TRUE(ad.adInfo);
            EXPECT_TRUE(ad.adInfo->adSite.starts_with("https://"));
            EXPECT_FALSE(ad.adInfo->buttonText.empty());
        }
    }
    std::filesystem::remove_all(folder);
}

// The delete-account notice comes from the server, not from a text table: the demo answers it in the
// language the app asks in, so that the English screen is English all through.
TEST(DemoServerTest, AnswersTheDeleteAccountNoticeInTheAppsLanguage) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-lang-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DemoServer demo(folder);
    engine::testing::World world;
    ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
    NetConfig::UseServer(demo.Url());
    std::map<std::string, std::string> notices;
    // The switch comes before the request because the notice depends on the language in force when
    // the app asks. A failure is stored with a prefix, so content is not empty then either and the
    // wait ends.
    for (const std::string& code : LauguageMgr::GetInstance().LauguageTypes) {
        ASSERT_TRUE(LauguageMgr::GetInstance().SwitchLauguageWithFileName(code));
        std::string content;
        WorkAPI::GetAgreement(
            1, [&](const QHAgreementResult& r) { content = r.content; },
            [&](const std::string& m) { content = "failed: " + m; });
        ASSERT_TRUE(world.RunUntil([&] { return !content.empty(); })) << code;
        notices[code] = content;
    }
    EXPECT_EQ(notices.size(), 6u);
    std::set<std::string> distinct;
    for (const auto& [code, text] : notices)
        distinct.insert(text);
    // One text used for two languages, or the same failure met twice, would shrink the set to five
    // or fewer while notices still had six entries.
    EXPECT_EQ(distinct.size(), 6u) << "one notice per language";
    // In UTF-8 the characters U+3000 to U+303F begin with these two bytes; the ideographic full
    // stop, for example, is E3 80 82. If en_US were missing, the subscript would create an empty
    // text that passes this line, and the next line would catch it by looking for a word.
    EXPECT_EQ(notices["en_US"].find("\xe3\x80"), std::string::npos) << notices["en_US"]; // no CJK punctuation
    EXPECT_NE(notices["en_US"].find("deleted"), std::string::npos) << notices["en_US"];
    std::filesystem::remove_all(folder);
}

// The demo keeps each user's points: a sign-in extends the streak once a day, a task's points are claimed
// once, and the server checks the balance before a redemption.
TEST(DemoServerTest, PointsFollowSignInsClaimsAndRedemptions) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-points-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DemoServer demo(folder);
    engine::testing::World world;
    ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
    NetConfig::UseServer(demo.Url());
    LoginResult login;
    login.accessToken = "demo-access-points";
    login.refreshToken = "demo-refresh";
    login.user.userId = "7";
    ZAVUserSessionManager::UpdateUserSession(login, false);

    std::vector<std::string> outcomes;
    auto fail = [&](const std::string& m) { outcomes.push_back(m); };
    auto ok = [&](const QHEmptyBody&) { outcomes.push_back("ok"); };
    // Waits for one more outcome than there is at the moment settle is called. That moment lies
    // after the request, so the callback has to run inside RunUntil and not during the call that
    // sent the request. A failure is an outcome too: true means answered, and the checks that
    // follow tell how.
    auto settle = [&] { return world.RunUntil([&, n = outcomes.size()] { return outcomes.size() > n; }); };
    PointsRuleModel rule;
    // On failure rule keeps its former values, so the comparisons after it would then see the
    // state of the reading before.
    auto readRule = [&] {
        VESKSigninModel::GetPointsRule(
            [&](const PointsRuleModel& r) {
                rule = r;
                outcomes.push_back("rule");
            },
            fail);
        return settle();
    };

    ASSERT_TRUE(readRule());
    EXPECT_EQ(rule.checkIn.userPoints, 95);
    EXPECT_EQ(rule.checkIn.consecutiveDays, 2);
    EXPECT_NE(rule.checkIn.curCheckInStatus, CheckIn::kSignedToday);
    int due = 0;
    VESKSigninModel::IsCheckIn(
        [&](const IsCheckInModel& m) {
            due = m.status;
            outcomes.push_back("due");
        },
        fail);
    ASSERT_TRUE(settle());
    EXPECT_EQ(due, IsCheckInModel::kRemindNow);

    std::vector<CheckInModel> signins;
    // Both tries come back through the success callback: the refusal of the second is told by its
    // status, not as a failure, which is why two models are expected.
    for (int i = 0; i < 2; ++i) {
        VESKSigninModel::CheckIn(
            [&](const CheckInModel& m) {
                signins.push_back(m);
                outcomes.push_back("in");
            },
            fail);
        ASSERT_TRUE(settle());
    }
    ASSERT_EQ(signins.size(), 2u);
    EXPECT_EQ(signins[0].status, CheckInModel::kSucceeded);
    // The streak grows from 2 days to 3 and the balance from 95 to 105.
    EXPECT_EQ(signins[0].pointsEarned, 10) << "the third day of the row";
    EXPECT_EQ(signins[0].consecutiveDays, 3);
    EXPECT_NE(signins[1].status, CheckInModel::kSucceeded) << "once a day";

    VESKSigninModel::ExchangeProduct(12, ok, fail); // 120 points against 105
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcomes.back(), "Not enough points");
    // Brings the 10 points of task 1, so 105 become 115. The refused redemption before it took
    // nothing, as the sum at the end confirms.
    VESKSigninModel::ReceivePoints(1, ok, fail);
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcomes.back(), "ok");
    VESKSigninModel::ReceivePoints(1, ok, fail);
    ASSERT_TRUE(settle());
    EXPECT_NE(outcomes.back(), "ok") << "a task's points are claimed once";
    // This product costs 30 points: 115 cover it and 85 remain.
    VESKSigninModel::ExchangeProduct(11, ok, fail);
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcomes.back(), "ok");

    ASSERT_TRUE(readRule());
    EXPECT_EQ(rule.checkIn.userPoints, 95 + 10 + 10 - 30);
    EXPECT_EQ(rule.checkIn.curCheckInStatus, CheckIn::kSignedToday);
    ASSERT_FALSE(rule.taskList.empty());
    EXPECT_EQ(rule.taskList[0].status, TaskList::kClaimed);
    ASSERT_EQ(rule.checkIn.checkInRuleList.size(), 7u);
    // The list has 7 days counted from index 0, so a streak of 3 has its latest day at index 2,
    // and index 3 is still to come.
    EXPECT_EQ(rule.checkIn.checkInRuleList[2].status, CheckInRuleList::kSigned);
    EXPECT_NE(rule.checkIn.checkInRuleList[3].status, CheckInRuleList::kSigned);

    PointsDailyModel spent;
    VESKSigninModel::GetPointsDaily(
        VESKSigninModel::kSpending, 1,
        [&](const PointsDailyModel& m) {
            spent = m;
            outcomes.push_back("page");
        },
        fail);
    ASSERT_TRUE(settle());
    // The total counts more than the single redemption that went through here, and that redemption
    // leads the page with its sign, "-30".
    EXPECT_EQ(spent.total, 3);
    ASSERT_FALSE(spent.pointsList.empty());
    EXPECT_EQ(spent.pointsList[0].points, "-30");
    VESKSigninModel::IsCheckIn(
        [&](const IsCheckInModel& m) {
            due = m.status;
            outcomes.push_back("due");
        },
        fail);
    ASSERT_TRUE(settle());
    EXPECT_NE(due, IsCheckInModel::kRemindNow) << "signed in today";

    // a refreshed token is the same user; another user starts with the demo's own balance
    login.accessToken = "demo-access-points-refreshed";
    ZAVUserSessionManager::UpdateUserSession(login, false);
    ASSERT_TRUE(readRule());
    EXPECT_EQ(rule.checkIn.userPoints, 95 + 10 + 10 - 30);
    login.user.userId = "8";
    ZAVUserSessionManager::UpdateUserSession(login, false);
    ASSERT_TRUE(readRule());
    // User 8 has signed in, claimed and redeemed nothing, so this shows that the 85 points belong
    // to user 7 and not to the server as a whole.
    EXPECT_EQ(rule.checkIn.userPoints, 95);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

// The demo's publishing: its credentials hold on its object store, a registration without the uploaded
// files is refused with the server's text, and a registered work leads the next feed page.
TEST(DemoServerTest, PublishedWorksGoThroughItsStoreIntoTheFeed) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-publish-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DemoServer demo(folder);
    engine::testing::World world;
    ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
    NetConfig::UseServer(demo.Url());

    std::vector<GetAliTokenResults> tokens;
    std::vector<std::string> failures;
    // Later lines read tokens by position: tokens[0] supplies the video id and the file that is
    // played, tokens[1] the other file. The sum of both lists ends the wait even when a request
    // fails, and the first failure text then explains the size check.
    for (int fileType : {1, 0})
        UploadApi::getStsToken(
            "7", "temp", "aliyun", fileType, [&](const GetAliTokenResults& t) { tokens.push_back(t); },
            [&](const std::string& m) { failures.push_back(m); });
    ASSERT_TRUE(world.RunUntil([&] { return tokens.size() + failures.size() == 2; }));
    ASSERT_EQ(tokens.size(), 2u) << (failures.empty() ? "" : failures[0]);

    // The wait ends as soon as outcome is not empty, so each attempt needs a fresh string. Both
    // attempts send the same ids and paths, so what changes the result is the upload between them.
    auto publish = [&](std::string& outcome) {
        UploadApi::UploadWorkInfo(
            "7", tokens[0].videoId, "Made here", "7", 1, "", tokens[1].fileUri, tokens[0].fileUri, "", 3000,
            111, "", "", "11,", "vr,", 0, 0, 0, [&](const Json&) { outcome = "ok"; },
            [&](const std::string& m) { outcome = m; });
        return world.RunUntil([&] { return !outcome.empty(); });
    };
    std::string refused;
    ASSERT_TRUE(publish(refused));
    // The text says that the video file does not exist: credentials have been issued, but nothing
    // is stored yet. The refusal does not use up the video id, since the same registration passes
    // later.
    EXPECT_EQ(refused, "视频文件不存在");

    for (const auto& t : tokens) {
        auto client = platform::CreateS3ObjectStorage(
            {t.endpoint, t.accessKeyId, t.accessKeySecret, t.securityToken, ""});
        std::istringstream body("bytes of " + t.fileUri);
        auto e = client->PutObject(t.bucket, t.fileUri, body);
        ASSERT_TRUE(e.ok()) << e.Describe();
        // the pair of one upload is not the other's: a wrong token is refused
        auto wrong =
            platform::CreateS3ObjectStorage({t.endpoint, t.accessKeyId, t.accessKeySecret, "nope", ""});
        std::istringstream again("x");
        // Keys, bucket and path are those of the upload that has just succeeded. Only the security
        // token differs, so the error is about nothing else.
        EXPECT_EQ(wrong->PutObject(t.bucket, t.fileUri, again).code, "InvalidToken");
    }
    std::string ok;
    ASSERT_TRUE(publish(ok));
    EXPECT_EQ(ok, "ok");

    std::vector<RecommendWorkInfo> page;
    WorkAPI::GetRecommend(
        "7", 10, "0", [&](const std::vector<RecommendWorkInfo>& p) { page = p; },
        [&](const std::string& m) { failures.push_back(m); });
    // Two tokens came from two requests, so failures is empty up to here and an entry in it now
    // belongs to the feed call.
    ASSERT_TRUE(world.RunUntil([&] { return !page.empty() || failures.size() > 0; }));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0].workTitle, "Made here");
    // Endpoint, bucket and file path joined with slashes: the feed must lead to the very object
    // that was uploaded above.
    EXPECT_EQ(page[0].playUrl, tokens[0].endpoint + "/" + tokens[0].bucket + "/" + tokens[0].fileUri);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

// The demo certifies a user once a face check passes for a token it issued to that user: a malformed
// identity number gets no token, a forged or reused result is not confirmed, and another user stays
// uncertified.
TEST(DemoServerTest, CertifiesAUserOnceTheFaceCheckPassesForItsOwnToken) {
    auto folder = std::filesystem::temp_directory_path() / ("vidro-demo-certify-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DemoServer demo(folder);
    engine::testing::World world;
    ASSERT_FALSE(demo.Url().empty()) << "the demo server did not start";
    NetConfig::UseServer(demo.Url());
    // The helpers below send no user id of their own, so the session set last decides for whom the
    // server answers.
    auto logIn = [](const std::string& userId) {
        LoginResult login;
        login.accessToken = "demo-access-" + userId;
        login.refreshToken = "demo-refresh";
        login.user.userId = userId;
        ZAVUserSessionManager::UpdateUserSession(login, false);
    };
    std::string outcome;
    auto settle = [&] { return world.RunUntil([&] { return !outcome.empty(); }); };
    // Like start and complete, this clears the shared outcome, sends one request, waits for
    // something to be written and returns a copy. Text left over from the call before would end
    // the wait at once.
    auto state = [&] {
        outcome.clear();
        WorkAPI::GetLiveVerified([&](const LiveVerified& v) { outcome = std::to_string(v.state); },
                                 [&](const std::string& m) { outcome = "failed: " + m; });
        return settle() ? outcome : "no answer";
    };
    auto start = [&](const std::string& number) {
        outcome.clear();
        ApiRequest::Get<FaceID::Token>(
            FaceID::kPathStart, Json{{"realName", "张三"}, {"idNumber", number}},
            [&](const FaceID::Token& t) { outcome = "token " + t.token; },
            [&](const std::string&) { outcome = "refused"; });
        return settle() ? outcome : "no answer";
    };
    // A result the server does not confirm is still an answered request: it arrives through the
    // success callback with succeed 0, while "failed: " would mean that the call itself went
    // wrong.
    auto complete = [&](const std::string& result) {
        outcome.clear();
        ApiRequest::Post<FaceID::Complete>(
            FaceID::kPathComplete, Json{{"token", result}},
            [&](const FaceID::Complete& c) { outcome = std::to_string(c.succeed); },
            [&](const std::string& m) { outcome = "failed: " + m; });
        return settle() ? outcome : "no answer";
    };

    logIn("7");
    EXPECT_EQ(state(), "0");
    // The last character is computed from the 17 digits before it. Weighted with 7, 9, 10, 5, 8,
    // 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 they add up to 167, and 167 mod 11 is 2, which stands
    // for X. So the number ending in 1 is refused and the one ending in X gets a token.
    EXPECT_EQ(start("110105194912310021"), "refused") << "a wrong check character";
    std::string issued = start("11010519491231002X");
    ASSERT_EQ(issued.rfind("token ", 0), 0u) << issued;
    // Drops the 6 characters of "token ", which the assertion above has found there.
    std::string token = issued.substr(6);
    EXPECT_EQ(complete("liveness-passed:someone-else"), "0");
    logIn("8");
    // User 8 tries while the token is still unused. Tried after user 7, the refusal could be due
    // to a spent token. Neither this attempt nor the forged one uses it up, since user 7 succeeds
    // with it next.
    EXPECT_EQ(complete("liveness-passed:" + token), "0") << "not this user's token";
    logIn("7");
    EXPECT_EQ(complete("liveness-passed:" + token), "1");
    EXPECT_EQ(complete("liveness-passed:" + token), "0") << "a token serves once";
    EXPECT_EQ(state(), "2");
    logIn("8");
    EXPECT_EQ(state(), "0");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vr::testing

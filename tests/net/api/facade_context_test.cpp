// Operations whose parameters come from the session or the player at call time, the profile picture
// upload, and answers a facade reads further than the request layer does.
#include "net/api/ApiFixture.h"
#include "net/api/QHUserAPI.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonModel.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"

#include "engine/core/SceneObject.h"

namespace vr::testing {
namespace {

// Checks what facade calls send when part of the request comes from the logged-in session or the
// player, and what reaches the caller for unusual answers. A test sets up that state, registers
// the server's answer, makes the call with callbacks that record into an Outcome, runs frames
// until it settles, and then reads the last request the server received. That order matters:
// answers are handled only during frames, and the last request is the call's own only if nothing
// else was sent after it.
class FacadeContextTest : public ApiFixture {
protected:
    // Without a request this gives null, and a body that is not JSON gives a discarded value
    // instead of an exception, so either one fails the caller's comparison and the test goes on.
    Json SentBody() {
        auto request = LastRequest();
        return request ? Json::parse(request->body, nullptr, false) : Json();
    }
};

TEST_F(FacadeContextTest, UnregisterUserNamesTheAccountOfTheSessionsKindAndShowsTheWaitView) {
    struct Case {
        int accountType;
        const char* account;
    };
    // Account type 1 is expected to name the bound phone and type 4 the email. The phone passed to
    // the call differs from the bound one, so a mix-up of "phone" and "account" would show. The
    // area code goes out without its plus sign: "+852" becomes "852".
    for (const Case c : {Case{1, "13700000000"}, Case{4, "lin@example.com"}}) {
        SCOPED_TRACE(c.accountType);
        User user;
        user.userId = "u1";
        user.bindPhone = "13700000000";
        user.email = "lin@example.com";
        user.areaCode = "+852";
        LogIn(user, c.accountType);
        Answer("/vr/user/cancelUser", Json::object());
        Outcome o;
        // The counter runs on through both cases, so only its growth is compared.
        int shownBefore = waitUi->shown;
        QHUserAPI::UnregisterUser("13600000000", "654321", "u1", Keep<QHEmptyBody>(o), KeepFailure(o));
        // Checked before any frame runs: the call itself has to bring up the wait view, not the
        // answer. Once the answer is handled the view must be gone again.
        EXPECT_EQ(waitUi->shown, shownBefore + 1);
        RunUntilSettled(o);
        EXPECT_EQ(o.successes, 1) << o.failure;
        EXPECT_FALSE(waitUi->showing);
        EXPECT_EQ(SentBody(), (Json{{"verificationCode", "654321"},
                                    {"phone", "13600000000"},
                                    {"account", c.account},
                                    {"accountType", c.accountType},
                                    {"areaCode", "852"}}));
        // The session's own id travels in the query, never the facade's.
        auto request = LastRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(FacadeQuery(*request), (FakeApiServer::Pairs{{"curUserId", "u1"}}));
    }
}

TEST_F(FacadeContextTest, FollowTellsWhichPlayingWorkLedToIt) {
    auto* queue = engine::SceneObject::Create("Player")->AddComponent<MediaItemListManager>();
    auto playing = std::make_shared<MediaItem>();
    playing->workId = "w9";
    queue->AddMediaItems({playing});
    // Makes the added item the current one, which is where the follow request's workId is expected
    // to come from.
    queue->JumpItem(0);
    Answer("/vr/user/follow", {{"fanNum", 3}});
    Answer("/vr/user/unfollow", {{"fanNum", 2}});

    Outcome followed;
    QHUserAPI::FollowUser("77", Keep<SimpleUserInfo>(followed), KeepFailure(followed));
    RunUntilSettled(followed);
    EXPECT_EQ(SentBody(), (Json{{"userId", "77"}, {"workId", "w9"}}));

    // Changes the item already in the queue through the shared pointer. The unfollow must then
    // carry "w10", which shows that the id is read at the time of the call and not remembered from
    // the follow.
    playing->workId = "w10";
    Outcome unfollowed;
    QHUserAPI::UnFollowUser("77", Keep<SimpleUserInfo>(unfollowed), KeepFailure(unfollowed));
    RunUntilSettled(unfollowed);
    EXPECT_EQ(SentBody(), (Json{{"userId", "77"}, {"workId", "w10"}}));
}

TEST_F(FacadeContextTest, WorkReportNamesTheUserWorksListAsItsSource) {
    Answer("/vr/feed/work/report", Json::object());
    // Only the user's works list reports source "2"; search and recommendations stand for the
    // lists that report "1".
    const std::pair<PlayingListType, const char*> cases[] = {
        {PlayingListType::userwork, "2"}, {PlayingListType::search, "1"}, {PlayingListType::recomend, "1"}};
    for (const auto& [type, source] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        MainVideoPlayListController::GetInstance().currentPlayType = type;
        Outcome o;
        Common::ZAVCommonModel::WorkReport("w1", true, Keep<QHEmptyBody>(o), KeepFailure(o), 0);
        RunUntilSettled(o);
        auto request = LastRequest();
        ASSERT_TRUE(request);
        // The pairs are compared in order, and the flag true has to travel as "1".
        EXPECT_EQ(FacadeQuery(*request),
                  (FakeApiServer::Pairs{
                      {"workId", "w1"}, {"source", source}, {"isFinished", "1"}, {"resourceType", "0"}}));
    }
    // Using the controller through GetInstance() must have left its object in the scene under this
    // name.
    EXPECT_TRUE(engine::SceneObject::Find(MainVideoPlayListController::kObjectName));
}

TEST_F(FacadeContextTest, UploadImageSendsThePictureUnderItsFieldName) {
    Answer("/vr/user/updatePersonalPic", Json::object());
    for (UploadFiled filed : {UploadFiled::headphoto, UploadFiled::background}) {
        std::string name = UploadFiledName(filed);
        SCOPED_TRACE(name);
        Outcome o;
        // The length is given because the data holds a zero byte after its first 8 bytes; without
        // it the string would end there and the last 5 of the 13 would be lost.
        QHUserAPI::UploadImage(filed, std::string("\x89PNG\r\n\x1a\n\0data", 13), Keep<QHEmptyBody>(o),
                               KeepFailure(o));
        RunUntilSettled(o);
        EXPECT_EQ(o.successes, 1) << o.failure;
        auto request = LastRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        // An ASSERT, as the checks below index the first part.
        ASSERT_EQ(request->parts.size(), 1u);
        EXPECT_EQ(request->parts[0].name, name);
        EXPECT_EQ(request->parts[0].content, std::string("\x89PNG\r\n\x1a\n\0data", 13));
    }
}

TEST_F(FacadeContextTest, NewWorksWithoutABodyIsLoggedAndAnswersNobody) {
    // Registered directly because Answer() always adds a body. The code still says success, yet
    // neither callback may run, so RunUntilSettled ends here on the logged response instead of a
    // callback.
    server.OnJson("/vr/business/feed/newest", {{"code", "0"}, {"msg", ""}});
    Outcome o;
    WorkAPI::GetNewWorks("u1", 10, "", Keep<QHRecommendWorkResult>(o), KeepFailure(o));
    RunUntilSettled(o);
    EXPECT_EQ(o.successes + o.failures, 0);
    EXPECT_TRUE(world.log().Contains("GetNewWorks results is null"));
}

// Callers that only fire a request pass no callbacks; the facades' own adapters must not call them.
TEST_F(FacadeContextTest, CallbacksLeftOutAreSkipped) {
    Answer("/vr/resource/works/publishBarrage", Json::object());
    Answer("/vr/business/feed/newest", {{"list", Json::array()}});
    // One work in the list, so that the answer has an item to be read before the left-out callback
    // would be due.
    Answer("/vr/feed/work/recommend", {{"list", {{{"feedType", 1}, {"feedDetail", {{"workId", "w1"}}}}}}});
    WorkAPI::SendDanMu("u1", "w1", "hi", 0, {}, {});
    WorkAPI::GetNewWorks("u1", 10, "", {}, {});
    WorkAPI::GetRecommend("u1", 10, "", {}, {});
    // There is no Outcome to wait on, so the three logged responses mark the end. The two frames
    // after it leave room for what follows the logging.
    world.RunUntil([&] { return world.log().Matching("req resp:").size() == 3; });
    world.RunFrames(2);
    // Calling an empty std::function throws std::bad_function_call; with no callback to count, the
    // log is where the test looks for it.
    EXPECT_FALSE(world.log().Contains("threw"));
}

} // namespace
} // namespace vr::testing

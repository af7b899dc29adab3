// Bullet comments in the whole main scene against a fake server: which comments fly as the video plays,
// skips and seeks; answers that come late; lanes, pool and the flood cap of the engine; sending through
// the menu bar's form by typing and by dictation; the review and shoot-the-same panels on the wire.
#include "player/CommentsFixture.h"

#include "community/ZAVReportPanel.h"
#include "engine/app/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UserActions.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/WorkProcessSelectPanel.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/comments/ZAVDanMuNewMgr.h"
#include "player/comments/ZAVSendBarragePanel.h"
#include "player/comments/ZAVShootSameVideoPanelScript.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "shell/PanelName.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <map>

namespace commentstest {
namespace {

constexpr const char* kList = "/vr/resource/works/getBarrageList";
constexpr const char* kSend = "/vr/resource/works/publishBarrage";

bool ListArrived(FeedScene& s, size_t count) {
    return s.world.RunUntil([&] { return View(s).DanMuList && View(s).DanMuList->size() == count; });
}

const json kComments = json::array({Comment(1, "a0", 0), Comment(2, "a05", 500), Comment(3, "b1", 1000),
                                    Comment(4, "b1x", 1000), Comment(5, "c25", 2500), Comment(6, "d5", 5000),
                                    Comment(7, "d55", 5500), Comment(8, "e9", 9000)});

// The first work showing at 0 s with the comments above listed, its clock held.
bool ShowWithComments(FeedScene& s) {
    ServeComments(s.server, {{"w0", kComments}});
    s.ShowFirstFrame(20);
    s.playback().clockRuns = false;
    s.playback().scripted.position = 0;
    // the view asked when the work came, before the route above: ask again
    View(s).OnGetRecommendVideoBack(s.lists().GetCurrentPlayVidroItemInfo());
    return ListArrived(s, kComments.size());
}

// What flies for a road through the video: each step sets the position and runs one frame of that length.
TEST(DanMuRelease, EveryMomentPlayedFliesOnceWhateverTheFramesAndSeeksDo) {
    struct Step {
        double position, frame;
    };
    auto playTo = [](double from, double to) {
        std::vector<Step> steps;
        for (double p = from; p <= to + 1e-9; p += 0.05)
            steps.push_back({p, 0.05});
        return steps;
    };
    auto join = [](std::vector<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* road;
        std::vector<Step> steps;
        std::vector<std::string> flies;
    };
    const Case cases[] = {
        {"plays through six seconds in small frames",
         playTo(0, 6),
         {"a0", "a05", "b1", "b1x", "c25", "d5", "d55"}},
        {"one frame spans three seconds", {{0, 0.02}, {3.0, 3.0}}, {"a0", "a05", "b1", "b1x", "c25"}},
        {"a seek forward skips what it jumped over",
         join({playTo(0, 0.4), {{5.2, 0.02}}, playTo(5.25, 5.6)}),
         {"a0", "d55"}},
        {"a seek back shows the comments from there again",
         join({playTo(0, 3), {{0.9, 0.02}}, playTo(0.95, 1.2)}),
         {"a0", "a05", "b1", "b1x", "c25", "b1", "b1x"}},
        {"a seek landing on a comment's moment shows it",
         join({playTo(0, 0.2), {{5.0, 0.02}}, {{5.01, 0.01}}}),
         {"a0", "d5"}},
        {"the decoder's small step back repeats nothing",
         join({playTo(0, 1.1), {{0.95, 0.02}}, playTo(1.15, 1.3)}),
         {"a0", "a05", "b1", "b1x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
        ASSERT_TRUE(ShowWithComments(s));
        auto& p = s.playback();
        for (const Step& step : c.steps) {
            p.scripted.position = step.position;
            s.world.clock().Advance(step.frame);
            s.world.engine().Frame(step.frame);
        }
        s.world.RunFrames(2);
        EXPECT_EQ(Flying(), c.flies);
    }
}

TEST(DanMuRelease, NothingFliesWhilePausedOrWhileALiveRoomPlays) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), LiveRoom("L1", 121, "http://m/live.flv")});
    ASSERT_TRUE(ShowWithComments(s));
    s.player().Pause();
    s.world.RunFrames(1);
    s.playback().scripted.position = 0.3;
    s.world.Advance(1);
    EXPECT_EQ(Flying(), std::vector<std::string>{});
    s.player().Play();
    s.playback().clockRuns = true;
    s.world.Advance(0.5);
    EXPECT_EQ(Flying(), (std::vector<std::string>{"a0", "a05"}));

    // The live room: flying texts are recalled, the work's list stays, and none of it flies over the room.
    s.player().Next();
    s.world.RunFrames(2);
    s.ShowFirstFrame();
    EXPECT_EQ(Flying(), std::vector<std::string>{});
    ASSERT_TRUE(View(s).DanMuList);
    EXPECT_EQ(View(s).DanMuList->size(), kComments.size());
    s.playback().clockRuns = true;
    s.world.Advance(3);
    EXPECT_EQ(Flying(), std::vector<std::string>{});
}

// Over a paused video the texts in flight stand still, and one shown meanwhile waits at its start; all go
// on with the video at their speed of a view's width in 7.5 s.
TEST(DanMuEngine, FlightsStandStillWhileTheVideoIsPausedAndGoOnWithIt) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    ASSERT_TRUE(ShowWithComments(s));
    s.playback().clockRuns = true;
    s.world.Advance(0.3);
    auto* mgr = ZAVDanMuNewMgr::Instance();
    ASSERT_EQ(Flying(), std::vector<std::string>{"a0"});
    engine::SceneObject* first = mgr->msgTextList[0].get();
    const float W = engine::RectTransform::Of(View(s).sceneObject())->rect().width;
    auto x = [](engine::SceneObject* o) { return o->transform().localPosition().x; };

    s.player().Pause();
    s.world.RunFrames(2);
    const float still = x(first);
    EXPECT_LT(still, W);
    ASSERT_TRUE(mgr->ShowDanMu("mine", true, 0));
    engine::SceneObject* mine = mgr->msgTextList.back().get();
    s.world.Advance(3);
    EXPECT_FLOAT_EQ(x(first), still);
    EXPECT_FLOAT_EQ(x(mine), W) << "shown while paused, it waits at its start";

    s.player().Play();
    s.world.RunFrames(1);
    const float going = x(first);
    s.world.Advance(1.5);
    EXPECT_NEAR(going - x(first), 2 * W * 1.5f / 15, 2 * W * 0.1f / 15);
    EXPECT_LT(x(mine), W);
}

TEST(DanMuView, AListThatComesAfterTheUserMovedOnIsDropped) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), Work("w1", 111, "http://m/1.mp4")});
    ServeComments(s.server, {{"w0", json::array({Comment(1, "old work", 0)})}, {"w1", kComments}},
                  {{"w0", 0.6}});
    s.ShowFirstFrame();
    View(s).OnGetRecommendVideoBack(s.lists().GetCurrentPlayVidroItemInfo());
    s.player().Next();
    s.world.RunFrames(2);
    ASSERT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->workId, "w1");
    ASSERT_TRUE(ListArrived(s, kComments.size()));
    // the slow answer for w0 arrives now, and must not replace w1's list
    s.world.RunUntil([&] { return false; }, 1.0);
    ASSERT_TRUE(View(s).DanMuList);
    EXPECT_EQ(View(s).DanMuList->size(), kComments.size());
    EXPECT_EQ(View(s).DanMuList->front().content, "a0");
    EXPECT_EQ(View(s).workInfo->workId, "w1");
}

TEST(DanMuEngine, LanesTurnPoolsAreKeptOnceAndAFloodIsCapped) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.ShowFirstFrame();
    auto* mgr = ZAVDanMuNewMgr::Instance();
    ASSERT_TRUE(mgr);
    mgr->DeleteAllMsgList();
    mgr->_DanMuYPositon = 0;
    std::vector<float> ys;
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(mgr->ShowDanMu(i == 1 ? std::string(50, 'x') : "c" + std::to_string(i), false, i));
        ys.push_back(mgr->msgTextList.back()->transform().localPosition().y);
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 40, -40, 80, -80, 120, -120, 160, -160, 200, -200, 240, -240, 0}));
    // a long text and a short one cross in the same 15 s
    auto* shortOne = mgr->msgTextList[0].get();
    auto* longOne = mgr->msgTextList[1].get();
    float W = engine::RectTransform::Of(View(s).sceneObject())->rect().width;
    EXPECT_FLOAT_EQ(shortOne->transform().localPosition().x, W);
    s.world.Advance(14.9);
    EXPECT_TRUE(shortOne->activeSelf());
    EXPECT_TRUE(longOne->activeSelf());
    s.world.Advance(0.3);
    EXPECT_FALSE(shortOne->activeSelf());
    EXPECT_FALSE(longOne->activeSelf());
    EXPECT_TRUE(mgr->msgTextList.empty());

    // Recalling pools each object once, and a flight that would have ended later adds nothing.
    for (int i = 0; i < 5; ++i)
        mgr->ShowDanMu("r", false, i);
    size_t pool = mgr->objectPool.size(), flying = mgr->msgTextList.size();
    mgr->DeleteAllMsgList();
    EXPECT_EQ(mgr->objectPool.size(), pool + flying);
    s.world.Advance(16);
    EXPECT_EQ(mgr->objectPool.size(), pool + flying);

    // Thousands in one go: each lane holds its cap, the rest is dropped.
    int shown = 0;
    for (int i = 0; i < 3000; ++i)
        shown += mgr->ShowDanMu("flood", false, i) ? 1 : 0;
    EXPECT_EQ(shown, ZAVDanMuNewMgr::kLanes * ZAVDanMuNewMgr::kMaxPerLane);
    EXPECT_EQ(mgr->msgTextList.size(), size_t(shown));
    // the user's own comment still flies
    EXPECT_TRUE(mgr->ShowDanMu("mine", true, 0));
}

TEST(DanMuEngine, TextsArePlainAndCutAndAReusedObjectLosesTheOwnLook) {
    {
        engine::testing::World world;
        auto* label = engine::SceneObject::Create("Label")->AddComponent<engine::Text>();
        label->horizontalOverflow = engine::HorizontalOverflow::Overflow;
        label->SetText(ZAVDanMuNewMgr::DisplayText("<color=red>hi</color>"));
        EXPECT_NE(label->visibleText().find("color=red"), std::string::npos)
            << "markup in a comment stays text";
    }
    std::string long40 = std::string(40, 'a');
    EXPECT_EQ(ZAVDanMuNewMgr::DisplayText(long40), std::string(35, 'a'));
    // a character outside the basic plane counts two units and is never halved
    std::string emoji = std::string(34, 'a') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(ZAVDanMuNewMgr::DisplayText(emoji), std::string(34, 'a'));

    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.ShowFirstFrame();
    auto* mgr = ZAVDanMuNewMgr::Instance();
    mgr->DeleteAllMsgList();
    mgr->ShowDanMu("mine", true, 0);
    engine::SceneObject* o = mgr->msgTextList.back().get();
    auto look = [o] {
        auto* image = o->GetComponent<engine::Image>();
        auto* outline = o->GetComponent<vr::DanMuFunc::ZAVDanMuNewText>()
                            ->text->sceneObject()
                            ->GetComponent<engine::Outline>();
        return std::pair{image->color.a, outline->effectColor};
    };
    EXPECT_EQ(look().first, 1);
    EXPECT_EQ(look().second, (engine::Color{1, 0.6745098f, 0.18431373f, 1}));
    mgr->DeleteAllMsgList();
    // the recalled object waits at the end of the pool
    for (size_t i = 0, n = mgr->objectPool.size(); i < n; ++i)
        mgr->ShowDanMu("theirs", false, 3);
    ASSERT_EQ(mgr->msgTextList.back().get(), o);
    EXPECT_EQ(look().first, 0);
    EXPECT_EQ(look().second.a, 0);
}

TEST(DanMuEngine, TappingAsksAGuestToLogInAndOffersTheReportForOthersOnly) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.ShowFirstFrame();
    auto* mgr = ZAVDanMuNewMgr::Instance();
    auto logins = [&] { return s.world.plugin().CallsTo("GetLoginToken").size(); };
    size_t before = logins();
    mgr->OnClickDanMuText("someone's", 5, false);
    s.world.RunFrames(1);
    EXPECT_EQ(logins(), before + 1);
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_REPORT_BARRAGE));
    LogIn(true);
    mgr->OnClickDanMuText("mine", 0, true);
    s.world.RunFrames(1);
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_REPORT_BARRAGE));
    mgr->OnClickDanMuText("<b>someone's</b>", 5, false);
    s.world.RunFrames(2);
    auto* report = s.ui().GetBaseUIFormWithName(PanelName::ZAV_REPORT_BARRAGE);
    ASSERT_TRUE(report && report->sceneObject()->activeInHierarchy());
    auto* panel = dynamic_cast<vr::ReportBarragePanel*>(report);
    ASSERT_TRUE(panel);
    EXPECT_NE(panel->barrageContent->visibleText().find("b>someone"), std::string::npos) << "shown as text";
    s.world.Advance(5.5);
    EXPECT_FALSE(report->sceneObject()->activeInHierarchy()) << "the pop-up closes itself after 5 s";

    // A tap lands on the comment under it, although the next lane's box, drawn later, is taller than the
    // gap between the lanes.
    mgr->DeleteAllMsgList();
    mgr->_DanMuYPositon = 0;
    mgr->ShowDanMu("middle lane", false, 11);
    mgr->ShowDanMu("lane above", false, 12);
    s.world.RunFrames(2);
    ASSERT_TRUE(s.world.Click("_TagCanvas/ZAVDanMuNewControl/DanMuManager/DanMu11"));
    s.world.RunFrames(2);
    ASSERT_TRUE(report->sceneObject()->activeInHierarchy());
    EXPECT_EQ(panel->BarrageId, 11);
    EXPECT_EQ(panel->barrageContent->text(), "middle lane");
}

} // namespace
} // namespace commentstest

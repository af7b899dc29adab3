// The play queue as the feed fills it: moves with their wrap, end-of-list toasts and 360 filter, the
// address of the chosen resolution, a resolution switch and the guest limit.
#include "support/FeedScene.h"

#include "engine/app/Settings.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace playertest {
namespace {

using vr::PanelName;
using vr::PlayingListType;

// These tests drive the play queue of a FeedScene built from made-up works and read the outcome
// from outside: the index, the address that playback opened, the toast or tip on screen, the log.
// A test usually writes the state it needs straight into the scene, such as the list type or the
// play count, and then makes one move. Order matters for stored settings: the resolution choice is
// read while the queue is made, so it goes in through the scene's setup callback, whereas the 360
// switch is written once the scene stands.
std::vector<json> WorksOfTypes(const std::vector<int>& codes) {
    std::vector<json> feed;
    for (size_t i = 0; i < codes.size(); ++i)
        feed.push_back(
            Work("w" + std::to_string(i), codes[i], "http://media.test/" + std::to_string(i) + ".mp4"));
    return feed;
}

// A panel that is absent, of another type or inactive gives an empty string, so a case that
// expects no toast can compare with an empty text.
std::string ToastText(FeedScene& s) {
    auto* toast = dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
    return toast && toast->sceneObject()->activeSelf() ? toast->label->text() : std::string();
}

TEST(PlayQueue, MovesWrapAtTheEndsAndOnlyListsOtherThanTheFeedSayTheyDid) {
    struct Case {
        const char* what;
        PlayingListType list;
        int from;
        bool next;
        int to;
        const char* toastId; // null: no toast
    };
    const Case cases[] = {
        {"next from the last of the feed", PlayingListType::recomend, 2, true, 0, nullptr},
        {"next from the last of a person's works", PlayingListType::userwork, 2, true, 0, "video_limit_7"},
        {"previous from the first of a search", PlayingListType::search, 0, false, 2, "video_limit_6"},
        {"previous in the middle", PlayingListType::search, 1, false, 0, nullptr},
    };
    // Each case gets a scene of its own, so a toast left by one case cannot satisfy the next. With
    // three works the indexes run 0 to 2: next from 2 gives 0, and previous from 0 gives 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedScene s(WorksOfTypes({110, 111, 112}));
        s.queue().JumpItem(c.from);
        // Only the label of the playing list changes here; the items stay the three feed works.
        // The wrap is therefore the same for each list, and the label alone decides whether a
        // toast appears.
        s.lists().currentPlayType = c.list;
        auto item = c.next ? s.queue().NextItem() : s.queue().PrevItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(s.queue().PlaylistIndex(), c.to);
        EXPECT_EQ(item, s.queue().Items()[c.to]);
        std::string expected =
            c.toastId ? *vr::LauguageMgr::GetInstance().ShowText(c.toastId) : std::string();
        EXPECT_EQ(ToastText(s), expected);
    }
}

TEST(PlayQueue, TheFilterOf360WorksSkipsThemAndGivesUpAfterOnePass) {
    {
        FeedScene skipping(WorksOfTypes({110, 120, 121, 130}));
        // The value 0 is what makes the queue skip 360 works. From index 0 the search passes codes
        // 120 and 121 at indexes 1 and 2 and stops at 3.
        engine::Settings::SetInt("NotLook360Switch", 0);
        auto item = skipping.queue().NextItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(skipping.queue().PlaylistIndex(), 3);
        skipping.lists().currentPlayType = PlayingListType::userwork;
        // One step back from index 3 is index 2, code 121, which the filter would have passed over
        // had it applied to this list.
        EXPECT_EQ(skipping.queue().PrevItem(), skipping.queue().Items()[2])
            << "the filter holds for the feed only";
    }
    // one world at a time
    FeedScene only360(WorksOfTypes({120, 121}));
    engine::Settings::SetInt("NotLook360Switch", 0);
    // Both works are filtered out, so the search must end by itself after coming round; the result
    // is null and the index does not move.
    EXPECT_FALSE(only360.queue().NextItem());
    EXPECT_EQ(only360.queue().PlaylistIndex(), 0) << "back where the search began";
    EXPECT_FALSE(only360.queue().PrevItem());
}

TEST(PlayQueue, AWorkWithoutTheChosenLevelPlaysAutoAndTheChoiceHoldsForTheNext) {
    std::vector<json> feed = {
        Work("w0", 111, "http://media.test/0.mp4"),
        Work("w1", 111, "http://media.test/1.mp4", {{"res2K", "http://media.test/1-2k.mp4"}}),
    };
    // The user chose SUPER (4) before: stored, and taken by the queue when it is made.
    FeedScene s(feed, false, [] { engine::Settings::SetInt("RATIO", 4); });
    ASSERT_EQ(s.queue().CurrentResolutionRatio(), vr::ResolutionRatioEnum::SUPER);
    // Only w1 carries a res2K address, so w0 falls back to its plain one.
    EXPECT_EQ(s.playback().location, "http://media.test/0.mp4") << "no 2K address: the automatic one";
    EXPECT_TRUE(s.world.log().Contains("Switch-Ratio-Auto"));
    EXPECT_EQ(s.queue().CurrentResolutionRatio(), vr::ResolutionRatioEnum::SUPER) << "the choice stays";
    s.player().Next();
    // This works only because the fallback on w0 did not overwrite the stored choice of SUPER.
    EXPECT_EQ(s.playback().location, "http://media.test/1-2k.mp4");
    EXPECT_TRUE(s.world.log().Contains("Switch-Ratio-SUPER"));
}

TEST(PlayQueue, ASwitchReopensAtTheLevelAndGoesBackToWhereItWasAtTheFirstFrame) {
    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4", {{"res4K", "http://media.test/0-4k.mp4"}})});
    s.ShowFirstFrame(60);
    // With the clock stopped the position stays at exactly 42.5, which lets the seek be compared
    // for equality below.
    s.playback().clockRuns = false;
    s.playback().scripted.position = 42.5;
    s.queue().SwitchResolutionRatio(vr::ResolutionRatioEnum::SUPER_HEIGHT);
    EXPECT_EQ(s.playback().location, "http://media.test/0-4k.mp4");
    EXPECT_EQ(s.Count(vr::EventName::SWITCH_RATIO_SUCCESS), 0) << "not before the new first frame";
    // Seeks made up to the reopening are dropped, so the one found afterwards can only come from
    // the new first frame.
    s.playback().seeks.clear();
    s.ShowFirstFrame(60);
    EXPECT_EQ(s.playback().seeks, std::vector<double>{42.5});
    EXPECT_EQ(s.Count(vr::EventName::SWITCH_RATIO_SUCCESS), 1);
    EXPECT_TRUE(s.player().IsPlaying());

    s.lists().currentPlayType = PlayingListType::ualbum;
    s.queue().SwitchResolutionRatio(vr::ResolutionRatioEnum::AUTO);
    // AUTO would have led back to 0.mp4 in the feed. The unchanged 4K address shows that the
    // switch was turned down for an album, and the tip panel tells the user.
    EXPECT_EQ(s.playback().location, "http://media.test/0-4k.mp4") << "an album file has one address";
    EXPECT_TRUE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_COMMON_TIP_VIEW));
}

TEST(PlayQueue, AGuestIsAskedToLogInOnceMoreThanTenVideosHaveShown) {
    FeedScene s(WorksOfTypes({110, 111}));
    // Ten is the last count still allowed. The first frame adds one, and 11 is over the limit.
    s.queue().PlayVideoNum = 10;
    EXPECT_FALSE(s.queue().IsLimitPlay());
    s.ShowFirstFrame();
    EXPECT_EQ(s.queue().PlayVideoNum, 11);
    EXPECT_TRUE(s.queue().IsLimitPlay());
}

} // namespace
} // namespace playertest

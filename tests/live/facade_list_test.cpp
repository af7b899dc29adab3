// The live list's steps over the loaded rooms, and the facade's room-state machine and resolution answers.
#include "live/LiveFixture.h"
#include "live/room/LiveRecommendWorkManager.h"
#include "shell/settings/PrefstoreManager.h"

namespace vr::testing {
namespace {

using WebSocketProtocol::RoomState;

class LiveListTest : public LiveTest {
protected:
    LiveRecommendWorkManager* list{nullptr};
    // The answer has to be in place before the component is added, since the manager asks for it
    // once. Load(10) serves rooms R0 to R9. A failed ASSERT here ends Load and not the test that
    // called it.
    void Load(int rooms) {
        nlohmann::json entries = nlohmann::json::array();
        for (int i = 0; i < rooms; ++i)
            entries.push_back({{"feedType", 2}, {"feedDetail", {{"liveId", "R" + std::to_string(i)}}}});
        server.OnJson("/vr/feed/work/recommend", Envelope({{"list", entries}}));
        // the manager loads once, when it starts
        list = engine::SceneObject::Create("Lists")->AddComponent<LiveRecommendWorkManager>();
        ASSERT_TRUE(WaitFor([&] { return list->_storeAllRecomWorkInfo.has_value(); }));
    }
};

TEST_F(LiveListTest, StepsForwardToTheLastRoomAndBack) {
    Load(10);
    auto request = server.RequestsTo("/vr/feed/work/recommend").at(0);
    EXPECT_EQ(Params(request).value("category", ""), "1");
    EXPECT_EQ(Params(request).value("num", ""), "10");
    EXPECT_FALSE(
        list->GetLastLiveInfo()); // the opened room is not in the list: index 0 has nothing before it
    std::vector<std::string> ids;
    // The index starts at 0, so R0 is not returned and ten rooms give nine steps, R1 to R9. The
    // call that finds no next room leaves the index at 9, from where one step back gives R8.
    while (auto room = list->GetNextLiveInfo())
        ids.push_back(room->liveId);
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids.front(), "R1");
    EXPECT_EQ(ids.back(), "R9");
    EXPECT_EQ(list->currentLiveIndex, 9);
    EXPECT_EQ(list->GetLastLiveInfo()->liveId, "R8");
    // Settle gives a further load time to show up; one request in all means that running off the
    // end fetches no second page.
    Settle();
    EXPECT_EQ(server.RequestsTo("/vr/feed/work/recommend").size(), 1u);
}

TEST_F(LiveListTest, AnEmptyLoadLeavesNothingToStepTo) {
    server.OnJson("/vr/feed/work/recommend", Envelope({{"list", nlohmann::json::array()}}));
    // Made here and not by Load(0), which insists on a stored list. Without Settle the two checks
    // could pass before the empty answer had come.
    list = engine::SceneObject::Create("Lists")->AddComponent<LiveRecommendWorkManager>();
    Settle();
    EXPECT_FALSE(list->GetNextLiveInfo());
    EXPECT_FALSE(list->GetLastLiveInfo());
}

TEST_F(LiveTest, FacadeActsOnChangesOfStateOnly) {
    auto* facade = LiveFacade::GetInstance();
    facade->currentLiveRoomState = RoomState::Working;
    facade->liveWaitType = WaitType::liveing;
    struct Step {
        RoomState reported;
        WaitType wait;
        RoomState kept;
    };
    // The rows run on one facade, each from the state the last one left, so their order matters.
    // Preparing while Working and Reset while Pause are both ignored; the second Pause checks that
    // a repeat changes nothing.
    for (const Step& s : std::vector<Step>{{RoomState::Preparing, WaitType::liveing, RoomState::Working},
                                           {RoomState::Pause, WaitType::wait, RoomState::Pause},
                                           {RoomState::Pause, WaitType::wait, RoomState::Pause},
                                           {RoomState::Reset, WaitType::wait, RoomState::Pause},
                                           {RoomState::Working, WaitType::liveing, RoomState::Working},
                                           {RoomState::End, WaitType::end, RoomState::End}}) {
        facade->LiveStateChange(s.reported);
        EXPECT_EQ(facade->liveWaitType, s.wait) << RoomStateName(s.reported);
        EXPECT_EQ(facade->currentLiveRoomState, s.kept) << RoomStateName(s.reported);
    }
}

TEST_F(LiveTest, FacadeAnswersResolutionsOfTheCurrentRoom) {
    auto* facade = LiveFacade::GetInstance();
    LiveRecommendWorkInfo room;
    room.playUrls.emplace().auto_ = "rtmp://a";
    room.playUrls->resFHD = "rtmp://fhd";
    facade->CurrentLiveInfo = room;
    EXPECT_FALSE(facade->CheckLiveResolution(ResolutionRatioEnum::AUTO));
    EXPECT_FALSE(facade->CheckLiveResolution(ResolutionRatioEnum::HEIGH));
    EXPECT_TRUE(facade->CheckLiveResolution(ResolutionRatioEnum::SUPER));
    EXPECT_FALSE(facade->CheckLiveResolution(static_cast<ResolutionRatioEnum>(9)));
    EXPECT_EQ(facade->GetCurrentResolution(), ResolutionRatioEnum::AUTO);
    // The preference is looked up again at the next call: the answer was AUTO before, and a stored
    // 3 turns it into HEIGH at once.
    PrefstoreManager::Instance().SetIntWithType(PrefstoreType::Live_RATIO, 3);
    EXPECT_EQ(facade->GetCurrentResolution(), ResolutionRatioEnum::HEIGH);
}

// Built on NetTest because the constructor of LiveTest logs in.
class LiveLoggedOut : public NetTest {};

TEST_F(LiveLoggedOut, OpeningWhileLoggedOutStartsTheLoginOnly) {
    auto* facade = LiveFacade::GetInstance();
    // The flag is cleared first so that the check below shows what OpenLiveScene did and not what
    // was there before.
    facade->isInLiveScene = false;
    LiveRecommendWorkInfo room;
    room.liveId = "L1";
    facade->OpenLiveScene(room, LiveOpenPath::home);
    world.RunFrames(2);
    EXPECT_FALSE(facade->isInLiveScene);
    EXPECT_FALSE(facade->OpenLiveInfo.has_value());
}

} // namespace
} // namespace vr::testing

// The feed's overlay for a live room: the anchor's name cut to six characters, and the join button and
// the head taking the viewer into the room only when logged in.
#include "net/NetFixture.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "live/room/FeedLiveView.h"
#include "live/room/LiveFacade.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Drives a feed item through the view model and reads the outcome off the view, with no feed
// around them. The fixture puts both components on one scene object and joins them by hand.
// SetVideoInfo then fills the name and sets the handlers, which the test calls directly as a tap
// would. Whether a room opened is read from the shared LiveFacade.
class FeedOverlay : public NetTest {
protected:
    engine::SceneObject* object = engine::SceneObject::Create("FeedLiveView");
    // Members are built in the order they are declared: this needs object, and model below needs
    // this view.
    FeedLiveView* view = [this] {
        auto* v = object->AddComponent<FeedLiveView>();
        v->NickName = engine::SceneObject::Create("Name", object)->AddComponent<engine::Text>();
        return v;
    }();
    FeedLiveViewModel* model = [this] {
        auto* m = object->AddComponent<FeedLiveViewModel>();
        m->FeedLiveViewObj = view;
        return m;
    }();
    std::shared_ptr<VidroVideoItemInfo> Item(const std::string& nick, int onLive) {
        auto item = std::make_shared<VidroVideoItemInfo>();
        item->feedType = 2;
        item->author.userId = "502";
        item->author.nickName = nick;
        item->liveRecommendWorkInfo.liveId = "L77";
        User anchor = item->author;
        anchor.isOnLive = onLive;
        item->liveRecommendWorkInfo.anchor = anchor;
        return item;
    }
};

TEST_F(FeedOverlay, TheNameIsCutToSixCharacters) {
    world.RunFrames(1);
    struct Case {
        const char* nick;
        const char* shown;
    };
    // The limit counts characters, not bytes: the first name is 18 bytes in UTF-8 yet stays whole.
    // Seven characters become the first five and three dots.
    for (Case c : {Case{"六个字的名字", "六个字的名字"}, Case{"七个字的长名字", "七个字的长..."},
                   Case{"Ann", "Ann"}}) {
        model->SetVideoInfo(Item(c.nick, 1));
        EXPECT_EQ(view->NickName->text(), c.shown) << c.nick;
    }
}

TEST_F(FeedOverlay, JoiningNeedsALogin) {
    world.RunFrames(1);
    auto* facade = LiveFacade::GetInstance();
    facade->isInLiveScene = false;
    model->SetVideoInfo(Item("Mei", 1));
    ASSERT_TRUE(view->JionLiveEnterHandler);
    ASSERT_TRUE(view->OnClickHeadObjHandler);
    EXPECT_FALSE(view->OnClickFollowBtnHandler) << "the follow button does nothing";
    view->OnClickHeadObjHandler();
    view->JionLiveEnterHandler();
    // Gives a room opened with a delay the time to show up before the check.
    world.RunFrames(2);
    EXPECT_FALSE(facade->isInLiveScene) << "logged out: the login starts, no room opens";

    LogIn();
    view->JionLiveEnterHandler();
    EXPECT_TRUE(facade->isInLiveScene);
    ASSERT_TRUE(facade->OpenLiveInfo);
    EXPECT_EQ(facade->OpenLiveInfo->liveId, "L77");
    EXPECT_EQ(facade->liveOpenPath, LiveOpenPath::video);
}

} // namespace
} // namespace vr::testing

// What the text screen says of the feed: which work of how many plays, how it is laid out, and whether it
// is loading.
#include "support/FeedScene.h"

#include "app/ScreenText.h"

namespace playertest {
namespace {

std::string FeedLine() {
    std::string screen = vr::app::ScreenText().Render();
    size_t at = screen.find("feed: ");
    return at == std::string::npos ? std::string() : screen.substr(at, screen.find('\n', at) - at);
}

TEST(FeedScreen, NamesTheWorkItsLayoutAndWhetherItLoads) {
    FeedScene s(Feed{Work("w0", 111, "http://media.test/0.mp4"), Work("w1", 131, "http://media.test/1.mp4"),
                     LiveRoom("r2", 120, "http://media.test/live.flv")});
    s.world.RunFrames(1);
    EXPECT_EQ(FeedLine(), "feed: 1 of 3, work w0 \"work w0\", LEFT_RIGHT_180 on the sphere, loading");
    s.ShowFirstFrame();
    EXPECT_EQ(FeedLine(), "feed: 1 of 3, work w0 \"work w0\", LEFT_RIGHT_180 on the sphere");
    s.player().Next();
    s.ShowFirstFrame();
    EXPECT_EQ(FeedLine(), "feed: 2 of 3, work w1 \"work w1\", LEFT_RIGHT_3D on the flat screen");
    s.player().Next();
    s.ShowFirstFrame();
    EXPECT_EQ(FeedLine(), "feed: 3 of 3, live r2 \"room r2\", NONE_360 on the sphere");
}

} // namespace
} // namespace playertest

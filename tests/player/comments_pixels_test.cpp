// What the bullet-comment engine draws: a comment in its lane, moving right to left at the speed that
// crosses the view in 15 s, and an own comment's orange outline, found in the rendered frames.
#include "support/Pixels.h"
#include "support/UiScene.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "player/comments/ZAVDanMuNewMgr.h"

#include <cmath>

namespace engine::testing {
namespace {

using vr::DanMuFunc::ZAVDanMuNewMgr;

struct Box {
    int count{0};
    float x0{1e9f}, x1{-1e9f}, y0{1e9f}, y1{-1e9f};
    float centreX() const { return (x0 + x1) / 2; }
};

struct CommentPixels : PixelTest {
    SceneObject* canvas = MakeCanvas();
    SceneObject* back = [this] {
        auto* o = MakeImage("Back", canvas, {0, 0, float(kWidth), float(kHeight)});
        o->GetComponent<Image>()->color = Color{0, 0, 0, 1};
        return o;
    }();
    // The view's rectangle is as wide as the screen: comments start one width right of the middle.
    SceneObject* view = [this] {
        auto* o = Instantiate(Resources::LoadTemplate("DanMu/ZAVDanMuNewControl"), canvas);
        RectTransform::Of(o)->SetSizeDelta({float(kWidth), float(kHeight)});
        return o;
    }();
    ZAVDanMuNewMgr* mgr = ZAVDanMuNewMgr::Instance();

    // The pixels of the frame that pass the test, in screen points from the bottom-left corner.
    template <typename F> Box Find(F pass) const {
        Box b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pass(At(x, y))) {
                    ++b.count;
                    b.x0 = std::min(b.x0, float(x));
                    b.x1 = std::max(b.x1, float(x));
                    b.y0 = std::min(b.y0, float(y));
                    b.y1 = std::max(b.y1, float(y));
                }
        return b;
    }
    static bool White(Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
    static bool Orange(Color c) { return c.r > 0.8f && c.g > 0.45f && c.g < 0.85f && c.b < 0.35f; }
};

TEST_F(CommentPixels, ACommentIsDrawnInItsLaneAndMovesRightToLeft) {
    ASSERT_TRUE(mgr);
    world.RunFrames(2);
    ASSERT_TRUE(mgr->ShowDanMu("HH", false, 1));
    ASSERT_TRUE(mgr->ShowDanMu("HH", false, 2));
    const float W = float(kWidth), middleX = kWidth / 2.0f, middleY = kHeight / 2.0f;
    std::vector<float> xs;
    double elapsed = 0;
    for (double t : {5.0, 7.5, 10.0}) {
        world.Advance(t - elapsed);
        elapsed = t;
        Draw();
        // the middle lane around y 60, the next one 40 above it
        Box middle, upper;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (White(At(x, y))) {
                    Box& b = std::fabs(float(y) - middleY) < 20 ? middle : upper;
                    ++b.count;
                    b.x0 = std::min(b.x0, float(x));
                    b.x1 = std::max(b.x1, float(x));
                    b.y0 = std::min(b.y0, float(y));
                    b.y1 = std::max(b.y1, float(y));
                }
        ASSERT_GT(middle.count, 10) << t;
        ASSERT_GT(upper.count, 10) << t;
        EXPECT_NEAR((upper.y0 + upper.y1) / 2, middleY + 40, 6) << "the second lane, at " << t << " s";
        EXPECT_NEAR((middle.y0 + middle.y1) / 2, middleY, 6) << t;
        // the flight: from +W to -W around the middle in 15 s
        float expected = middleX + W - 2 * W * float(t) / 15;
        EXPECT_NEAR(middle.centreX(), expected, 6) << "at " << t << " s";
        xs.push_back(middle.centreX());
    }
    EXPECT_GT(xs[0], xs[1]);
    EXPECT_GT(xs[1], xs[2]);
}

TEST_F(CommentPixels, AnOwnCommentHasItsOrangeOutline) {
    ASSERT_TRUE(mgr);
    world.RunFrames(2);
    ASSERT_TRUE(mgr->ShowDanMu("HH", true, 0));
    world.Advance(7.5);
    Draw();
    Box orange = Find([](Color c) { return Orange(c); });
    Box white = Find([](Color c) { return White(c); });
    ASSERT_GT(white.count, 10);
    ASSERT_GT(orange.count, 4) << "the outline shows";
    EXPECT_NEAR(orange.centreX(), white.centreX(), 4);
    mgr->DeleteAllMsgList();
    ASSERT_TRUE(mgr->ShowDanMu("HH", false, 1));
    world.Advance(7.5);
    Draw();
    EXPECT_EQ(Find([](Color c) { return Orange(c); }).count, 0) << "another's comment has none";
}

} // namespace
} // namespace engine::testing

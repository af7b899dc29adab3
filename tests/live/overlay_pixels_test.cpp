// What the live room's overlay draws: chat lines with the sender's name in its colour and a user's markup
// shown as typed (no red from a "<color>" a user wrote), and a gift's icon found where its curve puts it.
#include "support/Pixels.h"
#include "support/UiScene.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/ui/LiveCommunicationPanel.h"
#include "live/ui/LiveGiftEffectView.h"

#include <cmath>

namespace engine::testing {
namespace {

constexpr int W = 1280, H = 720; // the forms' layout space

struct OverlayPixels : ::testing::Test {
    void SetUp() override {
        Screen::SetResolution(W, H);
        START_RENDERER_OR_SKIP(started);
        renderer = std::move(started);
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        auto* c = canvas->AddComponent<Canvas>();
        c->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
        c->referenceResolution = {1280, 720};
        c->FitToScreen();
        // the black behind, on a canvas of its own: the effect form puts itself first among its siblings
        auto* back = MakeCanvas("Back", -1);
        MakeImage("Black", back, {0, 0, float(W), float(H)})->GetComponent<Image>()->color =
            Color{0, 0, 0, 1};
        room = SceneObject::Create("Room")->AddComponent<vr::LiveCommunicationCtrl>();
        room->isViewerClient = true;
    }
    void TearDown() override { renderer.reset(); }

    void Draw() {
        world.RunFrames(1);
        shot = renderer->Capture();
        ASSERT_TRUE(shot);
    }
    // Layout points (1280 x 720, bottom-left origin) to pixels.
    Color At(float x, float y) const {
        int px = std::clamp(int(std::lround(x * W / 1280)), 0, W - 1);
        int py = std::clamp(int(std::lround(y * H / 720)), 0, H - 1);
        return shot->GetPixel(px, shot->height() - 1 - py);
    }
    template <typename F> int Count(float x0, float y0, float x1, float y1, F pass) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1)
                n += pass(At(x, y));
        return n;
    }
    // the names' 8ce7ff, and the lines' white, at any coverage of a glyph's edge over the dark chat view
    static bool NameBlue(Color c) { return c.b > 0.4f && c.r < 0.75f * c.b && c.g > 0.8f * c.b; }
    static bool White(Color c) {
        return c.r > 0.6f && std::fabs(c.r - c.b) < 0.05f && std::fabs(c.g - c.b) < 0.05f;
    }
    static bool Red(Color c) { return c.r > 0.4f && c.g < 0.5f * c.r && c.b < 0.5f * c.r; }

    World world;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Texture2D> shot;
    SceneObject* canvas{nullptr};
    vr::LiveCommunicationCtrl* room{nullptr};
};

TEST_F(OverlayPixels, ChatLinesShowNamesInTheirColourAndUsersMarkupAsTyped) {
    room->chatMsgList = {{"7", "Ann", "hello there"},
                         {"8", "Bo", "<color=#ff0000>RRRRRRRRRRRR</color>"},
                         {"9", "<color=#ff0000>Cy</color>", "fine"}};
    auto* form = Instantiate(Resources::LoadTemplate(vr::LiveCommunicationPanel::kViewerPath), canvas);
    ASSERT_TRUE(form);
    form->GetComponent<vr::LiveCommunicationPanel>()->Display();
    world.RunFrames(20);
    Draw();
    // the chat view: 400 x 300 at (20, 110) of the layout
    int names = Count(20, 110, 420, 410, NameBlue);
    int text = Count(20, 110, 420, 410, White);
    EXPECT_GT(names, 20);
    EXPECT_GT(text, 20);
    EXPECT_EQ(Count(20, 110, 420, 410, Red), 0) << "a user's colour tag was read as markup";
    // nothing of the chat to the right of its view
    EXPECT_EQ(Count(440, 110, 820, 410, NameBlue), 0);
}

TEST_F(OverlayPixels, AGiftIconFliesAlongItsCurve) {
    auto* form = Instantiate(Resources::LoadTemplate(vr::LiveGiftEffectView::kPath), canvas);
    ASSERT_TRUE(form);
    auto* view = form->GetComponent<vr::LiveGiftEffectView>();
    view->random.seed(7);
    vr::WebSocketProtocol::GiftModel gift;
    gift.GiftsId = 3;
    view->AddEffect(gift, 5);
    ASSERT_EQ(view->flying().size(), 1u);
    const auto& flight = view->flying()[0];
    // the icon's picture, as the image loader would put it: plain white
    auto white = Texture2D::Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            white->SetPixel(x, y, Color{1, 1, 1, 1});
    white->Apply();
    flight.obj->GetComponent<RawImage>()->texture = white;
    // where the curve is at a time: (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2, in the flight space, which is the
    // form's centre scaled by a quarter
    auto expected = [&](double t) {
        double u = 1 - t;
        double x = u * u * flight.p0.x + 2 * u * t * flight.p1.x + t * t * flight.p2.x;
        double y = u * u * flight.p0.y + 2 * u * t * flight.p1.y + t * t * flight.p2.y;
        return Vec2{float(640 + 0.25 * x), float(360 + 0.25 * y)};
    };
    Vec2 start = expected(0);
    for (double seconds : {0.5, 1.0, 1.5}) {
        world.Advance(0.5);
        Draw();
        Vec2 at = expected(seconds / vr::LiveGiftEffectView::kFlightSeconds);
        // the icon is 60 layout points wide; its middle is white, its old place black again
        EXPECT_TRUE(White(At(at.x, at.y)))
            << seconds << " s at " << at.x << ", " << at.y << ": " << At(at.x, at.y);
        if (std::hypot(at.x - start.x, at.y - start.y) > 80) {
            EXPECT_FALSE(White(At(start.x, start.y))) << seconds << " s";
        }
    }
    world.Advance(0.6);
    Draw();
    EXPECT_TRUE(view->flying().empty());
    EXPECT_EQ(Count(0, 0, 1280, 720, White), 0) << "a landed icon is parked";
    EXPECT_EQ(view->idleIcons(), 1);
}

} // namespace
} // namespace engine::testing

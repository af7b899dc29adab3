// What screen-space canvases draw: colour and alpha inside and outside rectangles, group alpha,
// sorting order, mask edges, sprites cut from an atlas picture, text ink.
#include "support/Pixels.h"
#include "support/UiScene.h"

#include "engine/core/Log.h"
#include "engine/media/Camera.h"
#include "engine/media/Sprite.h"
#include "engine/render/Font.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <utility>

namespace engine::testing {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

Image* Solid(const std::string& name, SceneObject* parent, Rect r, Color c) {
    auto* image = MakeImage(name, parent, r)->GetComponent<Image>();
    image->color = c;
    return image;
}

using UiPixels = PixelTest;

TEST_F(UiPixels, RectanglesBlendByAlphaGroupsAndSortingOrder) {
    auto* back = MakeCanvas("Back", 0);
    auto* front = MakeCanvas("Front", 1);
    // the canvas with the higher order draws on top although it was made first
    back->GetComponent<Canvas>()->sortingOrder = 2;
    Solid("Red", back, {10, 10, 60, 40}, kRed);
    Solid("Blue", front, {40, 20, 60, 40}, kBlue);
    Solid("HalfGreen", back, {10, 70, 30, 30}, {0, 1, 0, 0.5f});
    auto* grouped = MakeRect("Group", back, {50, 70, 30, 30});
    grouped->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Solid("InGroup", grouped, {0, 0, 30, 30}, kWhite);
    Draw();

    struct Case {
        int x, y;
        Color expected;
    } cases[] = {
        {5, 5, kBlack},                  // outside everything
        {20, 20, kRed},                  // red alone
        {90, 50, kBlue},                 // blue alone
        {50, 30, kRed},                  // overlap: the red canvas sorts above
        {69, 30, kRed},                  // last column of red
        {70, 30, kBlue},                 // first column past it
        {20, 80, {0, 0.5f, 0, 1}},       // half-transparent green over black
        {60, 80, {0.5f, 0.5f, 0.5f, 1}}, // white under a half group
        {85, 80, kBlack},
    };
    for (const Case& c : cases)
        EXPECT_COLOR_AT(c.x, c.y, c.expected);
}

TEST_F(UiPixels, MaskClipsItsSubtreeAtItsEdge) {
    auto* canvas = MakeCanvas();
    auto* viewport = MakeImage("Viewport", canvas, {40, 30, 50, 40});
    viewport->GetComponent<Image>()->color = kBlue;
    viewport->AddComponent<Mask>()->showMaskGraphic = false;
    auto* content = Solid("Content", viewport, {-30, -20, 120, 100}, kGreen);
    Solid("Inner", content->sceneObject(), {35, 25, 10, 10}, kRed);
    Solid("Beside", canvas, {100, 30, 20, 20}, kWhite); // after the mask, unclipped
    Draw();
    EXPECT_COLOR_AT(40, 30, kGreen); // first pixel inside the mask
    EXPECT_COLOR_AT(89, 69, kGreen); // last one
    EXPECT_COLOR_AT(39, 50, kBlack);
    EXPECT_COLOR_AT(90, 50, kBlack);
    EXPECT_COLOR_AT(60, 29, kBlack);
    EXPECT_COLOR_AT(60, 70, kBlack);
    EXPECT_COLOR_AT(50, 40, kRed); // a grandchild is clipped the same way, and drawn
    EXPECT_COLOR_AT(110, 40, kWhite);

    viewport->GetComponent<Mask>()->showMaskGraphic = true;
    content->sceneObject()->SetActive(false);
    Draw();
    EXPECT_COLOR_AT(60, 50, kBlue);
}

// Before its camera draws: recolours a picture, adds one to its canvas and a canvas of its own, as a
// listener may between the frame's look at the scene and its drawing.
class Restyle final : public Component, public CameraListener {
public:
    Image* picture{nullptr};
    bool done{false};
    void OnPreCull(Camera&) override {
        picture->color = kBlue;
        if (std::exchange(done, true))
            return;
        Solid("Added", picture->sceneObject()->parent(), {100, 20, 20, 20}, kGreen);
        Solid("OnLate", MakeCanvas("Late", 1), {20, 80, 20, 20}, kWhite);
    }
};

TEST_F(UiPixels, CanvasesChangedByACameraListenerDrawAsChangedInThatFrame) {
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kBlack;
    auto* picture = Solid("Picture", MakeCanvas(), {20, 20, 40, 40}, kRed);
    camera->sceneObject()->AddComponent<Restyle>()->picture = picture;
    Draw();
    EXPECT_COLOR_AT(40, 40, kBlue);
    EXPECT_COLOR_AT(110, 30, kGreen);
    EXPECT_COLOR_AT(30, 90, kWhite);
}

TEST_F(UiPixels, SpritesAndRawImagesSampleTheirWindowOfThePicture) {
    // a 4x2 picture: top row red, green, then blue, white; bottom row all black
    auto tex = Texture2D::Create(4, 2);
    tex->filterMode = FilterMode::Point;
    Color top[] = {kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 4; ++x) {
        tex->SetPixel(x, 0, top[x]);
        tex->SetPixel(x, 1, kBlack);
    }
    auto* canvas = MakeCanvas();
    auto* image = Solid("Green", canvas, {10, 10, 40, 40}, kWhite);
    image->sprite = Sprite::Create(tex, {1, 0, 1, 1}); // rects count from the picture's top-left corner
    auto* raw = MakeRect("Raw", canvas, {60, 10, 80, 40})->AddComponent<RawImage>();
    raw->texture = tex;
    raw->uvRect = {0.5f, 0.5f, 0.5f, 0.5f}; // the top-right quarter: blue, white
    Draw();
    EXPECT_COLOR_AT(30, 30, kGreen);
    EXPECT_COLOR_AT(80, 30, kBlue);
    EXPECT_COLOR_AT(120, 30, kWhite);

    // a tint multiplies the picture
    image->color = {1, 1, 1, 0.5f};
    Draw();
    EXPECT_COLOR_AT(30, 30, (Color{0, 0.5f, 0, 1}));
}

TEST_F(UiPixels, FilledImagesShowTheirFilledPart) {
    auto* canvas = MakeCanvas();
    auto* bar = Solid("Bar", canvas, {0, 0, 100, 20}, kWhite);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.3f);
    auto* dial = Solid("Dial", canvas, {100, 40, 40, 40}, kWhite);
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = 2; // from the top, clockwise: a quarter covers the top-right corner
    dial->SetFillAmount(0.25f);
    Draw();
    EXPECT_COLOR_AT(29, 10, kWhite);
    EXPECT_COLOR_AT(31, 10, kBlack);
    EXPECT_COLOR_AT(135, 75, kWhite);
    EXPECT_COLOR_AT(105, 75, kBlack);
    EXPECT_COLOR_AT(135, 45, kBlack);
}

struct InkCase {
    const char* text;
    float fontSize;
};

void PrintTo(const InkCase& c, std::ostream* os) { *os << c.text << " at " << c.fontSize; }

class TextInk : public PixelTest, public ::testing::WithParamInterface<InkCase> {};

// Ink inside the label's rectangle where its glyphs are, none outside.
TEST_P(TextInk, InkStaysInsideTheRect) {
    ASSERT_TRUE(Font::Default());
    auto* canvas = MakeCanvas();
    Rect r{20, 30, 120, 60};
    auto* label = MakeText("Label", canvas, r, GetParam().text);
    label->fontSize = GetParam().fontSize;
    label->color = kWhite;
    Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (At(x, y).r < 0.25f)
                continue;
            bool in = x >= r.x && x < r.xMax() && y >= r.y && y < r.yMax();
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // the first glyph's box holds ink
    const TextGlyph& g = label->layout().glyphs.at(0);
    int inkInFirst = 0;
    for (int y = int(r.yMax() - g.y - g.height); y < int(r.yMax() - g.y); ++y)
        for (int x = int(r.x + g.x); x < int(r.x + g.x + g.width); ++x)
            inkInFirst += At(x, y).r > 0.25f;
    EXPECT_GT(inkInFirst, 3);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextInk,
                         ::testing::Values(InkCase{"Hello, world! gypsy", 18},
                                           InkCase{"你好世界，视频直播", 20},
                                           InkCase{"<b>Bold</b> <i>slant</i> 混合", 16}));

TEST_F(UiPixels, RichTextColoursItsSpans) {
    auto* canvas = MakeCanvas();
    auto* label = MakeText("Label", canvas, {10, 40, 140, 40},
                           "<color=#ff0000>红红红</color><color=#00ff00>绿绿绿</color>");
    label->fontSize = 24;
    Draw();
    int red = 0, green = 0, other = 0;
    float split = 10 + label->layout().glyphs.at(3).x; // where the green span starts
    for (int y = 40; y < 80; ++y)
        for (int x = 10; x < 150; ++x) {
            Color c = At(x, y);
            if (c.r < 0.5f && c.g < 0.5f)
                continue;
            bool isRed = c.r > 0.5f && c.g<0.1f, isGreen = c.g> 0.5f && c.r < 0.1f;
            if (isRed && x < split)
                ++red;
            else if (isGreen && x >= split)
                ++green;
            else
                ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(other, 0);
}

TEST_F(UiPixels, ImmediateQuadsAndStripsDrawOverTheCanvases) {
    auto* canvas = MakeCanvas();
    Solid("Under", canvas, {0, 0, 160, 120}, kBlue);
    Graphics::DrawImmediate(ImmediatePrimitive::Quads, {{10, 10, 0}, {10, 30, 0}, {50, 30, 0}, {50, 10, 0}},
                            kRed);
    // a strip in 0..1 of the screen through a transform: the right half's top quarter
    Graphics::DrawImmediate(ImmediatePrimitive::TriangleStrip, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                            kWhite, Mat4::Translate({0.5f, 0.75f, 0}) * Mat4::Scale({0.5f, 0.25f, 1}),
                            ImmediateSpace::Viewport);
    Draw();
    EXPECT_COLOR_AT(30, 20, kRed);
    EXPECT_COLOR_AT(55, 20, kBlue);
    EXPECT_COLOR_AT(120, 100, kWhite);
    EXPECT_COLOR_AT(70, 100, kBlue);
    // queued once: the next frame has them no more
    Draw();
    EXPECT_COLOR_AT(30, 20, kBlue);
}

TEST_F(UiPixels, ATextureTooLargeIsLoggedOnceAndNotDrawn) {
    auto* canvas = MakeCanvas();
    auto huge = Texture2D::Create(20000, 1);
    huge->name = "huge";
    auto* raw = MakeRect("Huge", canvas, {0, 0, 80, 60})->AddComponent<RawImage>();
    raw->texture = huge;
    Solid("Fine", canvas, {100, 0, 20, 20}, kGreen);
    Draw();
    Draw();
    EXPECT_COLOR_AT(40, 30, kBlack);
    EXPECT_COLOR_AT(110, 10, kGreen);
    EXPECT_EQ(world.log().Matching("texture \"huge\" is 20000x1").size(), 1u);
}

} // namespace
} // namespace engine::testing

// Rows added to a list are drawn where its layout puts them in the very frame they appear, not stacked
// at their template's place until a later pass (the renderer starts before any layout is asked for).
TEST_F(UiPixels, RowsAreLaidOutInTheFrameTheyAppear) {
    auto* canvas = MakeCanvas();
    auto* content = MakeRect("Content", canvas, {20, 0, 60, 120});
    auto* rt = content->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({20, 0});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->childControlHeight = false;
    list->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    Draw();
    const Color colours[] = {kRed, kGreen, kBlue};
    for (const Color& c : colours)
        Solid("Row", content, {0, 0, 60, 20}, c);
    Draw();
    // rows of 20 from the top of the 120-high screen: centres at 110, 90 and 70 from the bottom
    EXPECT_COLOR_AT(50, 110, kRed);
    EXPECT_COLOR_AT(50, 90, kGreen);
    EXPECT_COLOR_AT(50, 70, kBlue);
    EXPECT_COLOR_AT(50, 50, kBlack);
}

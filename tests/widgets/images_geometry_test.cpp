/*
 * Checks the image widgets' geometry and address text without a server: addresses built for a
 * size, flipped textures, circle and rounded meshes, and whether a point hits the drawn shape. The
 * mesh tests call PopulateMesh on a component and compare counts and positions worked out by hand.
 * For circles the build also leaves its outline in vertexCache, which the sweep test reads back.
 * Each fixture declares its World before its canvas, so the world exists when the canvas is made.
 */
#include "support/Pictures.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/images/CircleImage.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/images/ZAVImageProcessor.h"
#include "widgets/images/ZAVRawImageRadius.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Color;
using engine::Vec2;
using vr::CircleImage;
using Size = vr::ZAVCommonImageUnit::ImageSizeEnum;
namespace t = engine::testing;

// Resize parameters are joined with ?, or with & when the address already has a query. An unknown
// size such as 7 still gets the prefix with nothing after it. Covers work differently: each
// _poster gains a suffix, so x_poster.a_poster.png changes in two places, while MID or a name
// without _poster comes back unchanged.
TEST(ZAVCommonImageUnit, SizedAddresses) {
    const std::string oss = "https://cdn.example.com/u/head.jpg";
    const std::string signedUrl = "https://cdn.example.com/u/head.jpg?Expires=1&Signature=x";
    struct Case {
        std::string got, want;
    } cases[] = {
        {vr::ZAVCommonImageUnit::GetImageUrl(oss, Size::SMALL),
         oss + "?x-oss-process=image/resize,h_200,w_300"},
        {vr::ZAVCommonImageUnit::GetImageUrl(oss, Size::MID),
         oss + "?x-oss-process=image/resize,h_400,w_600"},
        {vr::ZAVCommonImageUnit::GetImageUrl(oss, Size::BIG),
         oss + "?x-oss-process=image/resize,h_600,w_900"},
        {vr::ZAVCommonImageUnit::GetImageUrl(oss, Size(7)), oss + "?x-oss-process=image/resize,"},
        {vr::ZAVCommonImageUnit::GetImageUrl("", Size::SMALL), "?x-oss-process=image/resize,h_200,w_300"},
        {vr::ZAVCommonImageUnit::GetImageUrl(signedUrl, Size::SMALL),
         signedUrl + "&x-oss-process=image/resize,h_200,w_300"},
        {vr::ZAVCommonImageUnit::GetHeadImageUrl(oss, Size::SMALL),
         oss + "?x-oss-process=image/resize,h_60,m_lfit"},
        {vr::ZAVCommonImageUnit::GetHeadImageUrl(oss, Size::MID),
         oss + "?x-oss-process=image/resize,h_80,m_lfit"},
        {vr::ZAVCommonImageUnit::GetHeadImageUrl(oss, Size::BIG),
         oss + "?x-oss-process=image/resize,h_100,m_lfit"},
        {vr::ZAVCommonImageUnit::GetHeadImageUrl(signedUrl, Size::BIG),
         signedUrl + "&x-oss-process=image/resize,h_100,m_lfit"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("a_poster.jpg", Size::BIG), "a_poster_large_.jpg"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("a_poster.jpg", Size::SMALL), "a_poster_small_.jpg"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("a_poster.jpg", Size::MID), "a_poster.jpg"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("x_poster.a_poster.png", Size::SMALL),
         "x_poster_small_.a_poster_small_.png"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("cover.jpg", Size::BIG), "cover.jpg"},
        {vr::ZAVCommonImageUnit::GetCoverUrl("", Size::BIG), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ZAVImageProcessor, FlipsMirrorRowsOrColumnsIntoANewTexture) {
    auto source = engine::Texture2D::Create(4, 2);
    // x / 4 in red and y / 2 in green give the eight pixels distinct colours, so a pixel taken
    // from the wrong place shows.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            source->SetPixel(x, y, {x / 4.0f, y / 2.0f, 0, 1});
    auto before = source->pixels();
    auto v = vr::ZAVImageProcessor::VerticalFlipPic(*source);
    auto h = vr::ZAVImageProcessor::HorizontalFlipPic(*source);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            // With 2 rows the mirror of y is 1 - y; with 4 columns the mirror of x is 3 - x, so
            // column 0 comes from column 3.
            EXPECT_EQ(v->GetPixel(x, y), source->GetPixel(x, 1 - y));
            EXPECT_EQ(h->GetPixel(x, y), source->GetPixel(3 - x, y));
        }
    EXPECT_TRUE(v->mipmaps && h->mipmaps);
    EXPECT_EQ(source->pixels(), before);
}

struct Circles : ::testing::Test {
    t::World world;
    engine::SceneObject* canvas = t::MakeCanvas();
    // Mesh positions are relative to the pivot: {0.5, 0.5} puts the centre at the origin, {0, 0}
    // puts it at half the size.
    CircleImage* Circle(engine::Rect r, Vec2 pivot) {
        auto* o = t::MakeRect("Circle", canvas, r);
        engine::RectTransform::Of(o)->SetPivot(pivot);
        return o->AddComponent<CircleImage>();
    }
};

TEST_F(Circles, TheWholeCircleTakesItsRadiusFromTheLongerSideAndItsUvsFromTheSprite) {
    auto* c = Circle({0, 0, 100, 50}, {0.5f, 0.5f});
    auto texture = engine::Texture2D::Create(64, 32);
    c->SetSprite(engine::Sprite::Create(texture, {16, 0, 32, 16})); // the top-middle quarter of the picture
    c->color = {0.7f, 0.5f, 1, 1};
    engine::UIMesh mesh;
    c->PopulateMesh(mesh);
    // One centre and 100 outline points, with 100 triangles of three indices. The last triangle
    // returns to vertex 1 to close the circle instead of repeating that point.
    ASSERT_EQ(mesh.vertices.size(), 101u);
    ASSERT_EQ(mesh.indices.size(), 300u);
    EXPECT_EQ((std::vector<uint32_t>(mesh.indices.end() - 3, mesh.indices.end())),
              (std::vector<uint32_t>{0, 100, 1}));
    const auto& centre = mesh.vertices[0];
    // The sprite spans 0.25 to 0.75 in u and 0.5 to 1 in v, so its middle is (0.5, 0.75).
    EXPECT_EQ(centre.position.x, 0);
    EXPECT_FLOAT_EQ(centre.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.uv.y, 0.75f);
    // radius 50 around the middle: 25 past the top and bottom edges, and the UVs past the sprite's box
    const auto& top = mesh.vertices[26];
    // Points are 3.6 degrees apart and vertex 1 is at 0 degrees, so vertex 26 is at 25 * 3.6 = 90.
    // The 50 units of height span 0.5 in v, so 50 units up adds 0.5 to 0.75.
    EXPECT_NEAR(top.position.y, 50, 1e-3);
    EXPECT_NEAR(top.uv.y, 1.25f, 1e-5);
    EXPECT_NEAR(mesh.vertices[1].position.x, 50, 1e-4);
    EXPECT_NEAR(mesh.vertices[1].uv.x, 0.75f, 1e-5);
    EXPECT_EQ(c->vertexCache.size(), 100u);
    // colours are whole 8-bit steps, ties to even: 0.7 * 255 = 178.5 gives 178, 0.5 * 255 = 127.5 gives 128
    EXPECT_EQ(centre.color, Color(178 / 255.0f, 128 / 255.0f, 1, 1));

    auto* corner = Circle({0, 0, 100, 50}, {0, 0});
    // The mesh of the first circle is passed in again. Its vertex 0 had x 0, so finding 50 there
    // shows that the build replaces old contents.
    corner->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices[0].position.x, 50);
    EXPECT_EQ(mesh.vertices[0].position.y, 25);
}

// A full turn has 100 segments, so 0.5 gives 50 triangles. An open sweep needs one outline point
// more than triangles, plus the centre: 52 vertices. A full circle reuses its first point and
// needs 101. An amount of 0 leaves the centre and one outline point.
TEST_F(Circles, ARadialFillSweepsFromItsOriginInItsDirection) {
    struct Case {
        CircleImage::Origin360 origin;
        bool clockwise;
        float amount;
        size_t vertices, triangles;
        // Counter-clockwise adds to the start and may pass 360: 180 + 0.75 * 360 = 450. Clockwise
        // subtracts: 90 - 0.25 * 360 = 0. The closed circle stops one step short, at 356.4.
        float firstAngle, lastAngle; // degrees
    } cases[] = {
        {CircleImage::Origin360::Top, false, 0.5f, 52, 50, 90, 270},
        {CircleImage::Origin360::Top, true, 0.25f, 27, 25, 90, 0},
        {CircleImage::Origin360::Left, false, 0.75f, 77, 75, 180, 450},
        {CircleImage::Origin360::Right, false, 1, 101, 100, 0, 356.4f},
        {CircleImage::Origin360::Bottom, false, 0, 2, 0, 270, 270},
    };
    for (const auto& k : cases) {
        auto* c = Circle({0, 0, 80, 80}, {0.5f, 0.5f});
        c->m_RenderType = CircleImage::RenderType::Filled;
        c->m_Origin360 = k.origin;
        c->m_Clockwise = k.clockwise;
        c->m_FillAmount = k.amount;
        engine::UIMesh mesh;
        c->PopulateMesh(mesh);
        EXPECT_EQ(mesh.vertices.size(), k.vertices) << k.amount;
        EXPECT_EQ(mesh.indices.size() / 3, k.triangles) << k.amount;
        auto at = [](float degrees) {
            float a = degrees * 3.14159265f / 180;
            return engine::Vec2{40 * std::cos(a), 40 * std::sin(a)};
        };
        // vertexCache is in sweep order, so its ends are the ends of the sweep; at amount 0 both
        // are the same point.
        auto first = c->vertexCache.front(), last = c->vertexCache.back();
        EXPECT_NEAR(first.x, at(k.firstAngle).x, 1e-3) << k.amount;
        EXPECT_NEAR(first.y, at(k.firstAngle).y, 1e-3) << k.amount;
        EXPECT_NEAR(last.x, at(k.lastAngle).x, 1e-3) << k.amount;
        EXPECT_NEAR(last.y, at(k.lastAngle).y, 1e-3) << k.amount;
    }
}

TEST_F(Circles, PointerHitsCountOnlyInsideTheOutline) {
    // Lies beneath the circles, so a point that a circle turns down finds this image.
    auto* back = t::MakeImage("Back", canvas, {0, 0, 300, 300})->GetComponent<engine::Image>();
    // Centre (150, 150), radius 50: (185, 185) is about 49.5 away and hits, (186, 186) is about
    // 50.9 away and misses although it is within the rectangle.
    auto* full = Circle({100, 100, 100, 100}, {0, 0});
    auto* half = t::MakeRect("Half", canvas, {200, 100, 100, 100})->AddComponent<CircleImage>();
    half->m_RenderType = CircleImage::RenderType::Filled;
    half->m_Origin360 = CircleImage::Origin360::Top;
    half->m_FillAmount = 0.5f; // the left half
    auto* none = t::MakeRect("None", canvas, {0, 200, 100, 100})->AddComponent<CircleImage>();
    none->m_RenderType = CircleImage::RenderType::Filled;
    none->m_FillAmount = 0;
    auto* events = t::MakeEventSystem();
    struct Case {
        Vec2 at;
        engine::Graphic* topmost;
    } cases[] = {
        {{150, 150}, full}, {{150, 199}, full}, {{185, 185}, full}, // within 50 of the centre
        {{105, 105}, back}, {{186, 186}, back}, {{199, 150}, full},
        {{210, 150}, half}, {{249, 180}, half}, {{260, 150}, back}, // the right half is not drawn
        {{251, 120}, back}, {{50, 250}, back},
    };
    for (const auto& c : cases)
        EXPECT_EQ(events->TopmostAt(c.at), c.topmost->sceneObject()) << c.at.x << "," << c.at.y;
}

// The ray runs towards larger x and an odd count means inside. Two edges meet at each corner;
// counting a corner for both would give 2 at the origin and turn an inside point into an outside
// one.
TEST(CircleImageOutline, ARayThroughAnOutlinePointCountsItOnce) {
    std::vector<engine::Vec3> diamond{{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}};
    EXPECT_EQ(CircleImage::RayCrossing({0, 0}, diamond), 1); // level with two corners
    EXPECT_EQ(CircleImage::RayCrossing({-20, 0}, diamond), 2);
    EXPECT_EQ(CircleImage::RayCrossing({0, 5}, diamond), 1);
    EXPECT_EQ(CircleImage::RayCrossing({20, 0}, diamond), 0);
    // A single point has no edge to cross; a fill of 0 leaves such an outline.
    EXPECT_EQ(CircleImage::RayCrossing({0, 0}, {{0, 0, 0}}), 0);
}

// ---- rounded corners

struct Rounded : ::testing::Test {
    t::World world;
    engine::SceneObject* canvas = t::MakeCanvas();
    vr::ZAVRawImageRadius* Make(engine::Rect r) {
        auto* o = t::MakeRect("Rounded", canvas, r);
        engine::RectTransform::Of(o)->SetPivot({0.5f, 0.5f});
        return o->AddComponent<vr::ZAVRawImageRadius>();
    }
};

TEST_F(Rounded, ACrossOfThreeRectanglesAndAFanInEveryCorner) {
    auto* image = Make({0, 0, 100, 60});
    image->Radius = 8;
    image->TriangleNum = 60;
    image->uvRect = {0.25f, 0.25f, 0.5f, 0.5f}; // not applied: the whole texture is stretched over it
    engine::UIMesh mesh;
    image->PopulateMesh(mesh);
    // Three rectangles take 12 vertices and 6 triangles. Each corner adds 62 vertices and 60
    // triangles: 12 + 4 * 62 = 260 and 6 + 4 * 60 = 246.
    EXPECT_EQ(mesh.vertices.size(), 260u);
    EXPECT_EQ(mesh.indices.size() / 3, 246u);
    // the top-left corner is the second: its centre, the arc's start, then 60 points to the left edge
    size_t z = 12 + 62;
    // A corner's centre is one radius in from both edges: -50 + 8 = -42 and 30 - 8 = 22.
    EXPECT_EQ(mesh.vertices[z].position, (engine::Vec3{-42, 22, 0}));
    EXPECT_EQ(mesh.vertices[z + 1].position, (engine::Vec3{-42, 30, 0}));
    EXPECT_NEAR(mesh.vertices[z + 61].position.x, -50, 1e-4);
    EXPECT_NEAR(mesh.vertices[z + 61].position.y, 22, 1e-4);
    for (const auto& v : mesh.vertices) {
        EXPECT_NEAR(v.uv.x, v.position.x / 100 + 0.5f, 1e-6);
        EXPECT_NEAR(v.uv.y, v.position.y / 60 + 0.5f, 1e-6);
        // Distance beyond the inner 84 by 44 box may not exceed the radius of 8; the small excess
        // allows for float rounding.
        EXPECT_LE(std::hypot(std::max(0.0f, std::fabs(v.position.x) - 42),
                             std::max(0.0f, std::fabs(v.position.y) - 22)),
                  8.0001f);
    }
}

TEST_F(Rounded, OutOfRangeFieldsAreSetBackByTheBuild) {
    auto* image = Make({0, 0, 40, 20});
    image->Radius = -3;
    image->TriangleNum = 0;
    engine::UIMesh mesh;
    image->PopulateMesh(mesh);
    EXPECT_EQ(image->Radius, 0);
    EXPECT_EQ(image->TriangleNum, 1);
    // One arc step per corner gives 12 + 4 * 3 = 24 vertices and 6 + 4 = 10 triangles, even though
    // the corners have no area at radius 0.
    EXPECT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.indices.size() / 3, 10u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : mesh.vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    EXPECT_EQ((std::vector<float>{x0, x1, y0, y1}), (std::vector<float>{-20, 20, -10, 10}));
}

TEST_F(Rounded, PointerHitsMissTheCutCorners) {
    auto* image = Make({0, 0, 100, 60});
    image->Radius = 10;
    // Corner centres lie 40 and 20 from the middle. (-45, 25) is 5 off both ways, about 7.1 away
    // and inside radius 10; (-48, 28) is 8 off both ways, about 11.3 away and outside.
    struct Case {
        Vec2 local;
        bool inside;
    } cases[] = {
        {{0, 0}, true},    {{-49, 0}, true},   {{0, 29}, true},      {{-49, 29}, false}, {{49, -29}, false},
        {{-45, 25}, true}, {{-48, 28}, false}, {{-40, 29.9f}, true}, {{51, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image->ContainsLocal(c.local), c.inside) << c.local.x << "," << c.local.y;
}

} // namespace

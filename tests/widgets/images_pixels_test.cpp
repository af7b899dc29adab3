// What circular and rounded images and the blur draw, checked at points computed from their geometry, and
// where their pointer hits land.
#include "support/Pictures.h"
#include "support/Pixels.h"
#include "support/UiScene.h"

#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "widgets/images/CircleImage.h"
#include "widgets/images/GaussianBlurImageEffect.h"
#include "widgets/images/ZAVRawImageRadius.h"

#include <cmath>

namespace engine::testing {
namespace {

const Color kBlack{0, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1};

// A picture whose left half is one colour and right half another.
std::shared_ptr<Texture2D> Halves(int w, int h, Color left, Color right) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, x < w / 2 ? left : right);
    return t;
}

struct ImagePixels : PixelTest {
    SceneObject* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    Image* back = [this] {
        auto* i = MakeImage("Back", canvas, {0, 0, float(kWidth), float(kHeight)})->GetComponent<Image>();
        i->color = kBlack;
        return i;
    }();

    // Checks the drawn colour and the object a pointer hits at the centre of a pixel.
    void Expect(int x, int y, Color color, SceneObject* hit) {
        EXPECT_COLOR_AT(x, y, color);
        EXPECT_EQ(events->TopmostAt({x + 0.5f, y + 0.5f}), hit) << "hit at (" << x << ", " << y << ")";
    }
};

TEST_F(ImagePixels, ACircleIsDrawnAndHitInsideItsOutlineOnly) {
    // radius 40 around (80, 60), from the longer side of an 80 x 60 rectangle
    auto* o = MakeRect("Circle", canvas, {40, 30, 80, 60});
    auto* circle = o->AddComponent<vr::CircleImage>();
    circle->SetSprite(Sprite::Create(Halves(8, 8, kGreen, kBlue), {0, 0, 8, 8}));
    Draw();
    for (int degrees = 15; degrees < 360; degrees += 30) {
        float a = float(degrees) * 3.14159265f / 180;
        for (float r : {38.5f, 41.5f}) {
            int x = int(std::floor(80 + r * std::cos(a))), y = int(std::floor(60 + r * std::sin(a)));
            bool inside = std::hypot(x + 0.5f - 80, y + 0.5f - 60) < 40;
            ASSERT_EQ(inside, r < 40);
            Color c = !inside ? kBlack : x < 80 ? kGreen : kBlue;
            bool inRect = std::fabs(y + 0.5f - 60) < 30;
            Expect(x, y, c, inside && inRect ? o : back->sceneObject());
        }
    }
    // past the rectangle's top and bottom the circle still draws its sprite, which runs on past its box
    Expect(80 - 10, 60 + 35, kGreen, back->sceneObject());
}

TEST_F(ImagePixels, ARadialFillDrawsItsPartOnly) {
    auto* o = MakeRect("Half", canvas, {40, 20, 80, 80});
    auto* circle = o->AddComponent<vr::CircleImage>();
    circle->m_RenderType = vr::CircleImage::RenderType::Filled;
    circle->m_Origin360 = vr::CircleImage::Origin360::Top;
    circle->m_FillAmount = 0.5f;
    circle->color = kRed;
    Draw();
    Expect(60, 60, kRed, o);
    Expect(60, 90, kRed, o);
    Expect(100, 60, kBlack, back->sceneObject());
    Expect(100, 30, kBlack, back->sceneObject());
}

TEST_F(ImagePixels, ARoundedImageCutsItsCornersAndStretchesItsTexture) {
    // 100 x 80 around (80, 60): corner centres 12 in from each side
    auto* o = MakeRect("Rounded", canvas, {30, 20, 100, 80});
    RectTransform::Of(o)->SetPivot({0.5f, 0.5f});
    RectTransform::Of(o)->SetAnchoredPosition({80, 60});
    auto* image = o->AddComponent<vr::ZAVRawImageRadius>();
    image->Radius = 12;
    image->texture = Halves(2, 1, kRed, kBlue);
    image->uvRect = {0.5f, 0, 0.5f, 1}; // not applied
    Draw();
    struct Corner {
        float cx, cy, dx, dy;
    } corners[] = {{42, 32, -1, -1}, {42, 88, -1, 1}, {118, 88, 1, 1}, {118, 32, 1, -1}};
    for (const auto& c : corners) {
        Color colour = c.dx < 0 ? kRed : kBlue;
        for (float r : {10.5f, 13.5f}) {
            float d = r / std::sqrt(2.0f);
            int x = int(std::floor(c.cx + c.dx * d)), y = int(std::floor(c.cy + c.dy * d));
            bool inside = std::hypot(x + 0.5f - c.cx, y + 0.5f - c.cy) < 12;
            ASSERT_EQ(inside, r < 12);
            Expect(x, y, inside ? colour : kBlack, inside ? o : back->sceneObject());
        }
        // along the edges next to the corner the image reaches its rectangle
        Expect(int(c.cx + c.dx * 11.5f), int(c.cy), colour, o);
    }
    Expect(29, 60, kBlack, back->sceneObject());
    Expect(130, 60, kBlack, back->sceneObject());
}

// ---- the blur

// The blur's passes on the CPU: pictures of one channel in 8-bit steps, sampled as the GPU does
// (clamped at the edges, bilinear between texel centres).
struct Picture {
    int w, h;
    std::vector<float> v;
    float At(int x, int y) const { return v[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))]; }
    float Sample(float x, float y) const { // in texels, centres at whole numbers
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - float(x0), fy = y - float(y0);
        return (At(x0, y0) * (1 - fx) + At(x0 + 1, y0) * fx) * (1 - fy) +
               (At(x0, y0 + 1) * (1 - fx) + At(x0 + 1, y0 + 1) * fx) * fy;
    }
    Picture Scaled(int nw, int nh) const {
        Picture p{nw, nh, std::vector<float>(size_t(nw * nh))};
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                p.v[size_t(y * nw + x)] = Sample((x + 0.5f) * float(w) / float(nw) - 0.5f,
                                                 (y + 0.5f) * float(h) / float(nh) - 0.5f);
        return p.Quantised();
    }
    Picture Pass(const float (&weights)[5], float spread, bool horizontal) const {
        Picture p{w, h, std::vector<float>(v.size())};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -4; k <= 4; ++k)
                    sum +=
                        weights[std::abs(k)] * (horizontal ? Sample(float(x) + float(k) * spread, float(y))
                                                           : Sample(float(x), float(y) + float(k) * spread));
                p.v[size_t(y * w + x)] = sum;
            }
        return p.Quantised();
    }
    Picture Quantised() const {
        Picture p = *this;
        for (float& f : p.v)
            f = std::round(std::clamp(f, 0.0f, 1.0f) * 255) / 255;
        return p;
    }
};

// Nine taps of a Gaussian: binomial coefficients of the twelfth row, the outer two on each side left out.
void Weights(float (&w)[5]) {
    const float c[5] = {924, 792, 495, 220, 66};
    float total = c[0] + 2 * (c[1] + c[2] + c[3] + c[4]);
    for (int i = 0; i < 5; ++i)
        w[i] = c[i] / total;
}

struct BlurPixels : PixelTest {
    Camera* cam = [] {
        auto* c = SceneObject::Create("Cam")->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        c->orthographic = true;
        c->orthographicSize = float(kHeight) / 2;
        return c;
    }();

    void Shape(Vec3 at, float size) {
        auto* o = SceneObject::Create("Shape");
        o->transform().SetPosition(at);
        auto* d = o->AddComponent<MeshDisplay>();
        d->mesh = Mesh::Quad(size, size);
        d->material->color = {1, 1, 1, 1};
    }
    Picture Frame() const {
        Picture p{kWidth, kHeight, std::vector<float>(size_t(kWidth * kHeight))};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p.v[size_t(y * kWidth + x)] = At(x, y).r;
        return p;
    }
    static Picture Blurred(const Picture& in, int downSample, int iterations, float blurSize) {
        float w[5];
        Weights(w);
        Picture p = in.Scaled(in.w / downSample, in.h / downSample);
        for (int i = 0; i < iterations; ++i)
            p = p.Pass(w, blurSize * float(i) + 1, true).Pass(w, blurSize * float(i) + 1, false);
        return p.Scaled(in.w, in.h);
    }
    // Every pixel against the model; the largest difference in 8-bit steps.
    float Worst(const Picture& model) const {
        float worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                worst = std::max(worst, std::fabs(At(x, y).r - model.At(x, y)) * 255);
        return worst;
    }
};

TEST_F(BlurPixels, AOnePixelDotSpreadsByTheWeightsInBothDirections) {
    Shape({0.5f, 0.5f, 5}, 1);
    Draw();
    Picture before = Frame();
    ASSERT_EQ(before.At(80, 60), 1);
    auto* blur = cam->sceneObject()->AddComponent<vr::GaussianBlurImageEffect>();
    blur->downSample = 1;
    blur->interations = 1;
    Draw();
    float w[5];
    Weights(w);
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            float expected = std::abs(dx) > 4 || std::abs(dy) > 4 ? 0 : w[std::abs(dx)] * w[std::abs(dy)];
            EXPECT_NEAR(At(80 + dx, 60 + dy).r, expected, 1.5f / 255) << dx << "," << dy;
        }
    EXPECT_LE(Worst(Blurred(before, 1, 1, 1)), 1.01f);
}

TEST_F(BlurPixels, TheStartValuesBlurAtHalfSizeInFourPassesOfGrowingSpread) {
    Shape({0, 0, 5}, 16);
    Shape({-50, 30, 5}, 6);
    Draw();
    Picture before = Frame();
    cam->sceneObject()->AddComponent<vr::GaussianBlurImageEffect>();
    Draw();
    EXPECT_LE(Worst(Blurred(before, 2, 4, 1)), 2.01f);
    // symmetric about the square's centre, which lies between pixels 79 and 80, 59 and 60
    for (int d = 0; d < 20; d += 3) {
        EXPECT_NEAR(At(80 + d, 60).r, At(79 - d, 60).r, 1.5f / 255) << d;
        EXPECT_NEAR(At(80, 60 + d).r, At(80, 59 - d).r, 1.5f / 255) << d;
    }
    EXPECT_LT(At(80, 60).r, 0.9f);
    EXPECT_GT(At(80 + 14, 60).r, 0.02f);
}

} // namespace
} // namespace engine::testing

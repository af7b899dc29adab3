// Tests that look at drawn pixels: a fresh world with the headless renderer on a small screen, and
// the colour at a screen point (bottom-left origin, as screen points count) of the frame drawn last.
// Without Mesa (never on CI) such tests are skipped with the reason.
#pragma once

#include "support/World.h"

#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace engine {
inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    return o << "(" << std::lround(c.r * 255) << ", " << std::lround(c.g * 255) << ", "
             << std::lround(c.b * 255) << ", " << std::lround(c.a * 255) << ")";
}
} // namespace engine

namespace engine::testing {

// Mesa's software driver: where it is installed, a renderer that does not start is a fault.
inline bool HasMesa() {
    return std::filesystem::exists("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so") ||
           std::filesystem::exists("/usr/lib/dri/swrast_dri.so");
}

// In a test body: starts the headless renderer as `name`, or fails (where Mesa is installed, or on CI)
// or skips the test with the reason.
#define START_RENDERER_OR_SKIP(name)                                                                         \
    std::string name##Why;                                                                                   \
    auto name = ::engine::Renderer::Create({}, &name##Why);                                                  \
    if (!name) {                                                                                             \
        if (::engine::testing::HasMesa() || std::getenv("CI"))                                               \
            FAIL() << "the headless renderer does not start: " << name##Why;                                 \
        GTEST_SKIP() << "no Mesa driver on this machine: " << name##Why;                                     \
    }

class PixelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        Screen::SetResolution(kWidth, kHeight);
        std::string why;
        renderer = Renderer::Create({}, &why);
        if (!renderer) {
            if (HasMesa() || std::getenv("CI"))
                FAIL() << "the headless renderer does not start: " << why;
            GTEST_SKIP() << "no Mesa driver on this machine: " << why;
        }
    }
    void TearDown() override { renderer.reset(); }

    // Draws a frame and keeps its picture.
    void Draw() {
        world.RunFrames(1);
        shot = renderer->Capture();
        ASSERT_TRUE(shot);
    }
    Color At(int x, int y) const { return shot->GetPixel(x, shot->height() - 1 - y); }
    static bool Near(Color a, Color b, float tolerance = 2.5f / 255) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }

    World world;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Texture2D> shot;
};

// A colour check with the point and both colours in the message.
#define EXPECT_COLOR_AT(x, y, expected)                                                                      \
    EXPECT_TRUE(Near(At(x, y), expected))                                                                    \
        << "at (" << (x) << ", " << (y) << "): " << At(x, y) << " instead of " << (expected)

} // namespace engine::testing

// The phone profile as drawn: `vidro --phone` shows its home and user centre in a 720x1280 portrait
// frame, each panel's bars and entries inside the screen (colours read at points computed from the
// panels' own layout: white bars and rows on the light grey ground, the red action button), and the
// screen turns back to landscape once Back has closed the last panel.
#include "support/World.h"

#include "engine/media/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kWhite{255, 255, 255}, kGround{0xF4, 0xF5, 0xF8}, kRed{0xE8, 0x42, 0x3F};

std::shared_ptr<Texture2D> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto t = Texture2D::Create(1, 1);
    return !bytes.empty() && t->LoadImage(bytes) ? t : nullptr;
}

::testing::AssertionResult Is(const Texture2D& t, int x, int y, Rgb want) {
    const uint8_t* p = &t.pixels()[(size_t(y) * size_t(t.width()) + size_t(x)) * 4];
    if (std::abs(p[0] - want.r) <= 3 && std::abs(p[1] - want.g) <= 3 && std::abs(p[2] - want.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

TEST(PhoneFrame, PanelsFillThePortraitScreenAndBackTurnsItToLandscape) {
    World world;
    const fs::path dir = world.root();
    std::ofstream(dir / "phone.script")
        << "scene MobShortVideo\nwait 2\nshot " << (dir / "home.png").string()
        << "\nclick PhoneCanvas/Panels/M_MainPanel/BottomBar/MyBtn\nwait 1.5\nshot "
        << (dir / "my.png").string() << "\nkey Back\nwait 1\nkey Back\nwait 1.5\nshot "
        << (dir / "landscape.png").string() << "\nquit\n";
    std::string run = std::string(VIDRO_BUILD_DIR) + "/vidro --phone --home " + (dir / "home").string() +
                      " --script " + (dir / "phone.script").string() + " > " + (dir / "out.txt").string() +
                      " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);

    auto home = Read(dir / "home.png");
    ASSERT_TRUE(home);
    ASSERT_EQ(home->width(), 720);
    ASSERT_EQ(home->height(), 1280);
    // the title bar (0..96) and the bottom bar (1170..1280) span the whole width
    for (int x : {2, 360, 717}) {
        EXPECT_TRUE(Is(*home, x, 4, kWhite));
        EXPECT_TRUE(Is(*home, x, 1277, kWhite));
    }
    // the enter-VR button (730..826, 24 from each side) is red inside and ground outside
    EXPECT_TRUE(Is(*home, 30, 740, kRed));
    EXPECT_TRUE(Is(*home, 689, 815, kRed));
    EXPECT_TRUE(Is(*home, 12, 778, kGround));
    EXPECT_TRUE(Is(*home, 707, 778, kGround));
    EXPECT_TRUE(Is(*home, 360, 835, kGround));

    auto my = Read(dir / "my.png");
    ASSERT_TRUE(my);
    ASSERT_EQ(my->height(), 1280);
    // the entries' rows: 72 high from 466 every 78; the deletion entry (the eighth) ends above the bar
    for (int row = 0; row < 8; ++row) {
        int top = 466 + 78 * row;
        EXPECT_TRUE(Is(*my, 30, top + 4, kWhite)) << "row " << row;
        EXPECT_TRUE(Is(*my, 689, top + 68, kWhite)) << "row " << row;
        EXPECT_TRUE(Is(*my, 12, top + 36, kGround)) << "row " << row;
        EXPECT_TRUE(Is(*my, 360, top + 75, kGround)) << "row " << row;
    }
    EXPECT_TRUE(Is(*my, 360, 1277, kWhite)) << "the bottom bar";

    auto landscape = Read(dir / "landscape.png");
    ASSERT_TRUE(landscape);
    EXPECT_EQ(landscape->width(), 1280);
    EXPECT_EQ(landscape->height(), 720);
}

} // namespace
} // namespace engine::testing

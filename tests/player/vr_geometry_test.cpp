// The viewer profiles and the eye geometry they give: each built-in lens set's tan-angles, viewports and
// projections against the same numbers worked out here from the lens formulas, the fitted inverse of the
// radial distortion, and the glasses road with the values it cannot use.
#include "support/World.h"

#include "player/vr/BaseVRDevice.h"
#include "player/vr/CardboardProfile.h"
#include "player/vr/ZentraEditorDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vrtest {
namespace {

using vr::BaseVRDevice;
using vr::CardboardProfile;
using Eye = vr::CardboardEnums::Eye;
using Dist = vr::CardboardEnums::Distortion;

// The tests work out the eye geometry a second time, in double precision, and hold the device's
// float results against it. Screen edges become tan-angles seen from the lens centre, the lens
// distortion pushes them outward, and the field of view limits them; the frustum and the viewport
// follow from the result. Only the left eye is computed, the right one being its mirror image. The
// inverse distortion used there is taken from the device's own profile, so its fit is checked
// apart, against a least-squares solution written out by hand. The last test feeds raw glasses
// values through the same path.
struct Lens {
    const char* name;
    CardboardProfile::DeviceTypes type;
    double separation, offset, screenDistance, fov, k1, k2;
};

// Lengths are in metres and the field of view in degrees. The numbers are written out here and not
// read from the profiles, so a change to a built-in lens set has to be made in this table too.
const Lens kLenses[] = {
    {"CardboardJun2014", CardboardProfile::DeviceTypes::CardboardJun2014, 0.060, 0.035, 0.042, 40, 0.441,
     0.156},
    {"CardboardMay2015", CardboardProfile::DeviceTypes::CardboardMay2015, 0.062, 0.035, 0.037, 50, 0.26,
     0.27},
    {"VeskMini", CardboardProfile::DeviceTypes::VeskMini, 0.060, 0.035, 0.038, 54, 0.198, 0.088},
    {"Recoder", CardboardProfile::DeviceTypes::recoder, 0.007, 0.036, 0.0376, 54, 0, 0},
};

struct ScreenSize {
    CardboardProfile::ScreenSizes size;
    double width, height, border;
};

const ScreenSize kScreens[] = {
    {CardboardProfile::ScreenSizes::Nexus5, 0.110, 0.062, 0.004},
    {CardboardProfile::ScreenSizes::GalaxyNote4, 0.125, 0.0705, 0.0045},
    {CardboardProfile::ScreenSizes::other, 0.163, 0.074, 0.004},
};

// Maps the tan-angle of a point on the bare screen to the one seen through the lens. The function
// is odd, so left and bottom edges keep their minus sign. With k1 0.441 and k2 0.156 a tan-angle
// of 1 becomes 1.597.
double Distort(double r, double k1, double k2) {
    return r * (1 + k1 * r * r + k2 * r * r * r * r);
}

// The left eye as the lens formulas give it, in double precision: tan-angles through the lens and of
// the bare screen (left, top, right, bottom), and the viewport of the bare ones.
struct ExpectedEye {
    std::array<double, 4> visible, noLens;
    double x, y, w, h;
};

// For the first lens set on the Nexus5 screen the bare left edge is (0.0025 - 0.0275) / 0.042 =
// -0.595, seen through the lens at about -0.700. The 40 degree limit is -0.839, so on the left the
// screen ends first. The right edge goes from 0.714 to about 0.904, beyond 0.839, so there the
// lens is the limit.
ExpectedEye Expect(const Lens& l, const ScreenSize& s, double ik1, double ik2) {
    // How far the lens centre lies above the middle of the screen. The lens offset is measured
    // from below the border, so the border and half the height come off: 0.035 - 0.004 - 0.031 = 0
    // on the Nexus5 screen, and -0.00475 on the GalaxyNote4 one.
    double verticalOffset = l.offset - s.border - s.height / 2;
    double quarter = s.width / 4, halfHeight = s.height / 2;
    // Each eye has half the screen's width, whose middle lies a quarter of the width from the
    // centre line. cx and cy give that middle as seen from the lens centre.
    double cx = l.separation / 2 - quarter, cy = -verticalOffset, d = l.screenDistance;
    std::array<double, 4> bare{(cx - quarter) / d, (cy + halfHeight) / d, (cx + quarter) / d,
                               (cy - halfHeight) / d};
    double t = std::tan(l.fov * M_PI / 180);
    std::array<double, 4> fov{-t, t, t, -t};
    // Picks the tighter limit on each side. Left and bottom are negative, so the nearer edge is
    // the larger number there and the smaller one at the top and right.
    auto nearer = [](std::array<double, 4> a, std::array<double, 4> b) {
        return std::array<double, 4>{std::max(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]),
                                     std::max(a[3], b[3])};
    };
    ExpectedEye e;
    std::array<double, 4> seen;
    for (int i = 0; i < 4; ++i)
        seen[size_t(i)] = Distort(bare[size_t(i)], l.k1, l.k2);
    // Both limits are compared as seen through the lens: the screen's edges are distorted, the
    // field of view already applies there.
    e.visible = nearer(fov, seen);
    std::array<double, 4> fovBare;
    for (int i = 0; i < 4; ++i)
        fovBare[size_t(i)] = Distort(fov[size_t(i)], ik1, ik2);
    // Here the comparison is made on the bare screen, so it is the field of view that has to be
    // brought back through the inverse.
    e.noLens = nearer(fovBare, bare);
    // The left lens centre measured from the screen's left and bottom edges. For 0.060 on a 0.110
    // wide screen it is 0.025; an edge at -0.595 times 0.042 is 0.025 to the left of it, which
    // puts the viewport's left side at 0.
    double eyeX = (s.width - l.separation) / 2, eyeY = verticalOffset + s.height / 2;
    double left = (eyeX + e.noLens[0] * d) / s.width, top = (eyeY + e.noLens[1] * d) / s.height;
    double right = (eyeX + e.noLens[2] * d) / s.width, bottom = (eyeY + e.noLens[3] * d) / s.height;
    e.x = left;
    // Viewports count upward from the bottom of the screen, so the lower edge is the origin and
    // the height is top minus bottom.
    e.y = bottom;
    e.w = right - left;
    e.h = top - bottom;
    return e;
}

// Checks an off-centre perspective matrix against the left eye's tan-angles, for either eye.
void ExpectProjection(const engine::Mat4& p, const std::array<double, 4>& t, bool right, const char* what) {
    SCOPED_TRACE(what);
    double l = t[0], top = t[1], r = t[2], b = t[3];
    const double tol = 2e-4;
    // The tolerance scales with the expected value here, while the offset terms below, which can
    // be zero, use it as it is.
    EXPECT_NEAR(p(0, 0), 2 / (r - l), tol * std::fabs(2 / (r - l)));
    EXPECT_NEAR(p(1, 1), 2 / (top - b), tol * std::fabs(2 / (top - b)));
    // Mirroring swaps left and right and turns their signs. The width r - l stays the same and
    // only this offset changes sign, so one set of angles serves both eyes.
    EXPECT_NEAR(p(0, 2), (right ? -1 : 1) * (r + l) / (r - l), tol);
    EXPECT_NEAR(p(1, 2), (top + b) / (top - b), tol);
    // Both depth terms follow from a near plane of 1 and a far plane of 1000: (1000 + 1) / (1 -
    // 1000) and 2 * 1000 * 1 / (1 - 1000).
    EXPECT_NEAR(p(2, 2), 1001.0 / -999.0, 1e-5);
    EXPECT_NEAR(p(2, 3), 2000.0 / -999.0, 1e-5);
    EXPECT_EQ(p(3, 2), -1);
    EXPECT_EQ(p(3, 3), 0);
    EXPECT_EQ(p(0, 1), 0);
    EXPECT_EQ(p(2, 0), 0);
}

TEST(EyeGeometry, EveryBuiltInLensSetGivesTheFrustaAndViewportsOfTheLensFormulas) {
    engine::testing::World world;
    for (const ScreenSize& s : kScreens)
        for (const Lens& l : kLenses) {
            SCOPED_TRACE(std::string(l.name) + " on screen " + std::to_string(int(s.size)));
            vr::ZentraEditorDevice device;
            device.Profile = CardboardProfile::GetKnownProfile(s.size, l.type);
            device.ComputeEyesFromProfile();
            // Using the device's own inverse keeps the two questions apart: a poor fit does not
            // fail this test, only wrong geometry does.
            const auto& inv = device.Profile.device.inverse;
            ExpectedEye e = Expect(l, s, inv.k1, inv.k2);

            ExpectProjection(device.GetProjection(Eye::Left, Dist::Distorted), e.visible, false,
                             "left, lens");
            ExpectProjection(device.GetProjection(Eye::Left, Dist::Undistorted), e.noLens, false,
                             "left, bare");
            ExpectProjection(device.GetProjection(Eye::Right, Dist::Distorted), e.visible, true,
                             "right, lens");
            ExpectProjection(device.GetProjection(Eye::Right, Dist::Undistorted), e.noLens, true,
                             "right, bare");
            for (Dist d : {Dist::Distorted, Dist::Undistorted}) {
                engine::Rect left = device.GetViewport(Eye::Left, d),
                             right = device.GetViewport(Eye::Right, d);
                EXPECT_NEAR(left.x, e.x, 1e-4);
                EXPECT_NEAR(left.y, e.y, 1e-4);
                EXPECT_NEAR(left.width, e.w, 1e-4);
                EXPECT_NEAR(left.height, e.h, 1e-4);
                // the right eye mirrors the left about the screen's middle
                EXPECT_NEAR(right.x, 1 - (e.x + e.w), 1e-4);
                EXPECT_NEAR(right.y, e.y, 1e-4);
                EXPECT_NEAR(right.width, e.w, 1e-4);
            }
            // the eyes sit half the lens separation either side of the head
            EXPECT_NEAR(device.GetEyePose(Eye::Left)->Position().x, -l.separation / 2, 1e-6);
            EXPECT_NEAR(device.GetEyePose(Eye::Right)->Position().x, l.separation / 2, 1e-6);
            // The centre eye has no geometry of its own: its pose is null and its projection the
            // identity, and callers must expect both.
            EXPECT_EQ(device.GetEyePose(Eye::Center), nullptr);
            EXPECT_EQ(device.GetProjection(Eye::Center), engine::Mat4::Identity());
        }
}

TEST(EyeGeometry, TheBottomEdgeOfTheScreenIsHalfItsHeightBelowTheLensCentre) {
    // A tall screen of a narrow phone: a quarter of the width (the old bottom edge) is far less than half
    // the height, so the lower field of view would be cut short.
    engine::testing::World world;
    vr::ZentraEditorDevice device;
    device.Profile = CardboardProfile::GetKnownProfile(CardboardProfile::ScreenSizes::iPhone4,
                                                       CardboardProfile::DeviceTypes::recoder);
    device.ComputeEyesFromProfile();
    auto t = device.GetLeftEyeNoLensTanAngles();
    const auto& p = device.Profile;
    double cy = -p.VerticalLensOffset();
    // This lens set has no distortion, so the 54 degree limit holds on the bare screen unchanged,
    // at about -1.376. The larger of the two negative numbers is the nearer edge.
    EXPECT_NEAR(t[3], std::max(-std::tan(54 * M_PI / 180), (cy - 0.050 / 2) / 0.0376), 1e-5);
    // A quarter of the 0.075 width is 0.01875, less than the 0.025 of half the height, so an edge
    // taken from the width would lie higher than the one required here.
    EXPECT_LT(t[3], (cy - 0.075 / 4) / 0.0376);
}

TEST(EyeGeometry, KnownProfilesFallBackToNexus5AndTheFirstCardboard) {
    struct Case {
        int screen, device;
        float width, k1;
    } cases[] = {{0, 4, 0.110f, 0.441f},
                 {9, 1, 0.163f, 0.198f},
                 {42, 3, 0.110f, 0.26f},
                 {10, 0, 0.110f, 0},
                 {-1, 99, 0.110f, 0.441f}};
    // Screen and device fall back independently of each other. Screen 42 is unknown and gives the
    // 0.110 width while device 3 still brings its own 0.26; with -1 and 99 both halves take their
    // defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + "/" + std::to_string(c.device));
        auto p = CardboardProfile::GetKnownProfile(CardboardProfile::ScreenSizes(c.screen),
                                                   CardboardProfile::DeviceTypes(c.device));
        EXPECT_FLOAT_EQ(p.screen.width, c.width);
        EXPECT_FLOAT_EQ(p.device.distortion.k1, c.k1);
        EXPECT_EQ(p.device.lenses.alignment, CardboardProfile::Lenses::AlignBottom);
    }
    EXPECT_FLOAT_EQ(CardboardProfile::Default().device.lenses.separation, 0.06f);
}

TEST(LensDistortion, TheFittedInverseUndoesTheDistortionOverTheLens) {
    for (const Lens& l : kLenses) {
        SCOPED_TRACE(l.name);
        // The last two arguments are the largest tan-angle and the number of samples, so the fit
        // uses r = 0.1, 0.2 and so on up to 1, as the loop below does.
        auto inverse = CardboardProfile::ApproximateInverse(float(l.k1), float(l.k2), 1, 10);
        ASSERT_TRUE(inverse);
        CardboardProfile::Distortion forward{float(l.k1), float(l.k2)};
        // the least-squares fit of r - rp by rp^3 and rp^5 over ten samples, by Cramer's rule here
        double s66 = 0, s68 = 0, s1010 = 0, y3 = 0, y5 = 0;
        for (int i = 1; i <= 10; ++i) {
            // The coefficients pass through float first so that both fits start from the same
            // rounded numbers. For the first lens set r = 1 gives rp = 1.597 and y = -0.597, the
            // correction the inverse has to make at that angle.
            double r = i / 10.0, rp = Distort(r, float(l.k1), float(l.k2)), y = r - rp;
            s66 += std::pow(rp, 6);
            s68 += std::pow(rp, 8);
            s1010 += std::pow(rp, 10);
            y3 += std::pow(rp, 3) * y;
            y5 += std::pow(rp, 5) * y;
        }
        // The normal equations have the matrix s66, s68 / s68, s1010 and the right side y3, y5.
        // The powers are products of the two basis terms: cube times cube is the sixth, cube times
        // fifth the eighth.
        double det = s66 * s1010 - s68 * s68;
        if (det != 0) {
            EXPECT_NEAR(inverse->k1, (y3 * s1010 - s68 * y5) / det, 1e-4);
            EXPECT_NEAR(inverse->k2, (s66 * y5 - s68 * y3) / det, 1e-4);
        }
        // Two coefficients cannot undo the strongest lens exactly: over tan-angles 0..1 (45 degrees off the
        // axis) the round trip stays within 3 % of the angle.
        double worst = 0;
        // Starts at 0.01, because the error is relative and r = 0 would divide by zero.
        for (int i = 1; i <= 100; ++i) {
            float r = float(i) / 100;
            double error = std::fabs(inverse->distort(forward.distort(r)) - r) / r;
            worst = std::max(worst, error);
        }
        EXPECT_LT(worst, 0.03) << "k1 " << inverse->k1 << " k2 " << inverse->k2;
        if (l.k1 == 0) {
            // Without distortion rp equals r and each residual is exactly zero, so the
            // coefficients must be exactly zero as well, not merely small.
            EXPECT_EQ(inverse->k1, 0);
            EXPECT_EQ(inverse->k2, 0);
        } else {
            EXPECT_LT(inverse->k1, 0) << "the inverse pulls in what the lens pushes out";
        }
    }
}

TEST(LensDistortion, TheSolverRefusesSystemsOfTheWrongShape) {
    engine::testing::World world;
    // Two rows against one value on the right side: the sizes disagree, and the result is empty.
    EXPECT_FALSE(CardboardProfile::SolveLeastSquares({{1, 2}, {3, 4}}, {1}));
    EXPECT_TRUE(world.log().Contains("Matrix / vector dimension mismatch"));
    // One row and one value agree, so the size check lets this through and the three columns are
    // what it is refused for.
    EXPECT_FALSE(CardboardProfile::SolveLeastSquares({{1, 2, 3}}, {1}));
    EXPECT_TRUE(world.log().Contains("Only 2 coefficients supported."));
}

TEST(GlassesRoad, GlassesValuesMakeAProfileOnTheWideScreenAndUnusableOnesKeepTheView) {
    engine::testing::World world;
    vr::ZentraEditorDevice device;
    device.Profile = CardboardProfile::GetKnownProfile(CardboardProfile::ScreenSizes::Nexus5,
                                                       CardboardProfile::DeviceTypes::CardboardJun2014);
    device.ComputeEyesFromProfile();
    engine::Rect builtIn = device.GetViewport(Eye::Left);
    // The arguments are separation, offset, screen distance, k1, k2 and field of view. They repeat
    // the lens set already loaded, so any difference in the viewport comes from the wider screen.
    device.UpdateScreenDataWithValue(0.06f, 0.035f, 0.042f, 0.441f, 0.156f, 40);
    // the same lenses as the first Cardboard, on the 0.163 m screen
    EXPECT_FLOAT_EQ(device.Profile.screen.width, 0.163f);
    EXPECT_FLOAT_EQ(device.Profile.device.distortion.k2, 0.156f);
    EXPECT_FLOAT_EQ(device.Profile.device.maxFOV.lower, 40);
    engine::Rect glasses = device.GetViewport(Eye::Left);
    EXPECT_GT(std::fabs(glasses.x - builtIn.x), 0.01);
    // no distortion: the lens and the bare screen agree
    device.UpdateScreenDataWithValue(0.06f, 0.035f, 0.042f, 0, 0, 40);
    EXPECT_EQ(device.GetProjection(Eye::Left, Dist::Distorted),
              device.GetProjection(Eye::Left, Dist::Undistorted));

    // The frustum of the last usable values, which each unusable set below must leave as it is.
    engine::Mat4 before = device.GetProjection(Eye::Left);
    // In turn: a screen distance of zero, a field of view of zero, a coefficient that is not a
    // number, and a negative screen distance.
    for (auto bad : std::array<std::array<float, 6>, 4>{{{0.06f, 0.035f, 0, 0.4f, 0.1f, 40},
                                                         {0.06f, 0.035f, 0.04f, 0.4f, 0.1f, 0},
                                                         {0.06f, 0.035f, 0.04f, NAN, 0.1f, 40},
                                                         {0.06f, 0.035f, -0.01f, 0.4f, 0.1f, 40}}}) {
        device.UpdateScreenDataWithValue(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]);
        // A refused set changes nothing at all; the values are not taken over in part.
        EXPECT_EQ(device.GetProjection(Eye::Left), before);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(device.GetProjection(Eye::Left).m[size_t(i)]));
    }
    EXPECT_TRUE(world.log().Contains("glasses values left unused"));

    // a resume keeps the glasses; a fresh device starts from the built-in profile
    device.UpdateScreenDataWithValue(0.062f, 0.035f, 0.037f, 0.26f, 0.27f, 50);
    device.OnPause(true);
    device.OnPause(false);
    EXPECT_FLOAT_EQ(device.Profile.screen.width, 0.163f);
    EXPECT_FLOAT_EQ(device.Profile.device.distortion.k1, 0.26f);
}

} // namespace
} // namespace vrtest

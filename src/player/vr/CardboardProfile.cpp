/*
 * Supplies screen and viewer profiles from constant tables and fits the inverse of a lens's radial
 * distortion. The tables are built once, on first use, and building them runs the fit for each
 * viewer, so later lookups just copy finished numbers. The fit samples the forward distortion,
 * turns the samples into a linear system with two unknowns and solves it by least squares.
 */
#include "player/vr/CardboardProfile.h"

#include "engine/core/Log.h"

#include <cmath>

namespace vr {

namespace {

using Screen = CardboardProfile::Screen;
using Device = CardboardProfile::Device;

// One angle serves all four sides of the field of view. If the fit gives nothing, the inverse
// keeps its zero coefficients, which means no correction.
Device Lens(float separation, float offset, float screenDistance, float fov, float k1, float k2) {
    Device d;
    d.lenses = {separation, offset, screenDistance, CardboardProfile::Lenses::AlignBottom};
    d.maxFOV = {fov, fov, fov, fov};
    d.distortion = {k1, k2};
    if (auto inv = CardboardProfile::ApproximateInverse(k1, k2, 1, 10))
        d.inverse = *inv;
    return d;
}

struct Tables {
    Device cardboardJun2014 = Lens(0.060f, 0.035f, 0.042f, 40, 0.441f, 0.156f);
    Device cardboardMay2015 = Lens(0.062f, 0.035f, 0.037f, 50, 0.26f, 0.27f);
    Device veskMini = Lens(0.060f, 0.035f, 0.038f, 54, 0.198f, 0.088f);
    Device recoder = Lens(0.007f, 0.036f, 0.0376f, 54, 0, 0);
    CardboardProfile defaultProfile;
    // Members are initialised in declaration order before this body runs, so cardboardJun2014
    // already has its fitted inverse when it is copied here.
    Tables() {
        defaultProfile.screen = CardboardProfile::KnownScreen(CardboardProfile::ScreenSizes::Nexus5);
        defaultProfile.device = cardboardJun2014;
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

} // namespace

float CardboardProfile::Distortion::distort(float r) const {
    float r2 = r * r;
    return r * (1 + k1 * r2 + k2 * r2 * r2);
}

// For the default profile this is 0.035 - 0.004 - 0.062 / 2 = 0, so the lens centres sit at
// mid-screen. Centre alignment gives 0 for any screen, and top alignment flips the sign.
float CardboardProfile::VerticalLensOffset() const {
    return (device.lenses.offset - screen.border - screen.height / 2) * float(device.lenses.alignment);
}

CardboardProfile::Screen CardboardProfile::KnownScreen(ScreenSizes screenSize) {
    switch (screenSize) {
    case ScreenSizes::Nexus6:
        return {0.133f, 0.074f, 0.004f};
    case ScreenSizes::GalaxyS6:
        return {0.114f, 0.0635f, 0.0035f};
    case ScreenSizes::GalaxyNote4:
        return {0.125f, 0.0705f, 0.0045f};
    case ScreenSizes::LGG3:
        return {0.121f, 0.068f, 0.003f};
    case ScreenSizes::iPhone4:
        return {0.075f, 0.050f, 0.0045f};
    case ScreenSizes::iPhone5:
        return {0.089f, 0.050f, 0.0045f};
    case ScreenSizes::iPhone6:
        return {0.104f, 0.058f, 0.005f};
    case ScreenSizes::iPhone6p:
        return {0.112f, 0.068f, 0.005f};
    case ScreenSizes::other:
        return {0.163f, 0.074f, 0.004f};
    case ScreenSizes::recoder:
        return {0.110f, 0.062f, 0.004f};
    default:
        return {0.110f, 0.062f, 0.004f}; // Nexus5, and any unknown value
    }
}

CardboardProfile CardboardProfile::GetKnownProfile(ScreenSizes screenSize, DeviceTypes deviceType) {
    CardboardProfile p;
    p.screen = KnownScreen(screenSize);
    switch (deviceType) {
    case DeviceTypes::recoder:
        p.device = T().recoder;
        break;
    case DeviceTypes::VeskMini:
        p.device = T().veskMini;
        break;
    case DeviceTypes::CardboardMay2015:
        p.device = T().cardboardMay2015;
        break;
    // CardboardJun2014 and GoggleTechC1Glass both land here, as does any unknown value.
    default:
        p.device = T().cardboardJun2014;
        break;
    }
    return p;
}

const CardboardProfile& CardboardProfile::Default() {
    return T().defaultProfile;
}

std::optional<CardboardProfile::Distortion>
CardboardProfile::ApproximateInverse(float k1, float k2, float maxRadius, int numSamples) {
    Distortion forward{k1, k2};
    std::vector<std::vector<double>> a;
    std::vector<double> y;
    for (int i = 1; i <= numSamples; ++i) {
        // Starts at i = 1 because r = 0 would add a row of zeros, which tells the fit nothing.
        float r = float(i) * maxRadius / float(numSamples);
        double rp = forward.distort(r);
        // The inverse must satisfy r = rp (1 + a rp^2 + b rp^4), so r - rp = a rp^3 + b rp^5,
        // which is linear in a and b. With k1 = 0.441, k2 = 0.156 and r = 1, rp is 1.597 and the
        // row is about (4.07, 10.39) with target -0.597.
        a.push_back({rp * rp * rp, rp * rp * rp * rp * rp});
        y.push_back(double(r) - rp);
    }
    return SolveLeastSquares(a, y);
}

std::optional<CardboardProfile::Distortion>
CardboardProfile::SolveLeastSquares(const std::vector<std::vector<double>>& matrix,
                                    const std::vector<double>& vector) {
    if (matrix.size() != vector.size()) {
        engine::Log::Error("Matrix / vector dimension mismatch");
        return std::nullopt;
    }
    for (const auto& row : matrix)
        if (row.size() != 2) {
            engine::Log::Error("Only 2 coefficients supported.");
            return std::nullopt;
        }
    // Accumulates the 2 x 2 product of the transposed matrix with itself, and of the transposed
    // matrix with the vector. An empty input leaves both at zero, so the determinant test below
    // returns zero coefficients instead of dividing by zero.
    double m[2][2] = {{0, 0}, {0, 0}}, aty[2] = {0, 0};
    for (size_t i = 0; i < matrix.size(); ++i)
        for (int j = 0; j < 2; ++j) {
            aty[j] += matrix[i][size_t(j)] * vector[i];
            for (int k = 0; k < 2; ++k)
                m[j][k] += matrix[i][size_t(j)] * matrix[i][size_t(k)];
        }
    double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // k1 = k2 = 0 samples no distortion at all: the inverse is none either (and the system is singular)
    if (det == 0 || !std::isfinite(det))
        return Distortion{0, 0};
    double inv[2][2] = {{m[1][1] / det, -m[0][1] / det}, {-m[1][0] / det, m[0][0] / det}};
    return Distortion{float(inv[0][0] * aty[0] + inv[0][1] * aty[1]),
                      float(inv[1][0] * aty[0] + inv[1][1] * aty[1])};
}

} // namespace vr

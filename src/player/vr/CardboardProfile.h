// A phone-in-viewer profile: the phone's screen and the viewer's lenses, with the radial distortion
// of the lenses and its fitted inverse. The built-in tables are copied into fresh profiles, never
// handed out themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vr {

class CardboardProfile final {
public:
    struct Screen {
        float width{0}; // metres
        float height{0};
        float border{0};
    };
    struct Lenses {
        static constexpr int32_t AlignTop = -1;
        static constexpr int32_t AlignCenter = 0;
        static constexpr int32_t AlignBottom = 1;
        float separation{0};
        float offset{0};
        float screenDistance{0};
        int32_t alignment{AlignBottom};
    };
    struct MaxFOV {
        float outer{0}; // degrees
        float inner{0};
        float upper{0};
        float lower{0};
    };
    struct Distortion {
        float k1{0};
        float k2{0};
        // r (1 + k1 r^2 + k2 r^4) for a tan-angle r
        float distort(float r) const;
    };
    struct Device {
        Lenses lenses;
        MaxFOV maxFOV;
        Distortion distortion;
        Distortion inverse;
    };

    enum class ScreenSizes {
        Nexus5 = 0,
        Nexus6,
        GalaxyS6,
        GalaxyNote4,
        LGG3,
        iPhone4,
        iPhone5,
        iPhone6,
        iPhone6p,
        other,
        recoder
    };
    enum class DeviceTypes { recoder = 0, VeskMini, CardboardJun2014, CardboardMay2015, GoggleTechC1Glass };

    Screen screen;
    Device device;

    // (offset - border - height / 2) x alignment: how far the lens centres sit above the screen's middle.
    float VerticalLensOffset() const;

    static CardboardProfile GetKnownProfile(ScreenSizes screenSize, DeviceTypes deviceType);
    static const CardboardProfile& Default();
    static Screen KnownScreen(ScreenSizes screenSize);
    // Least-squares fit of the inverse polynomial over samples of the distortion (nullopt when the
    // solver refuses its system).
    static std::optional<Distortion> ApproximateInverse(float k1, float k2, float maxRadius = 1,
                                                        int numSamples = 10);
    // The normal-equation solver behind the fit, for an N x 2 matrix given by rows; logs and gives
    // nothing when the dimensions do not fit.
    static std::optional<Distortion> SolveLeastSquares(const std::vector<std::vector<double>>& matrix,
                                                       const std::vector<double>& vector);
};

} // namespace vr

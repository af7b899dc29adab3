// The display: size, orientation (a change takes effect at the end of the frame), safe area, dpi, sleep.
#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen final {
public:
    static int width();
    static int height();
    static ScreenOrientation orientation();
    // Requested now, applied at the end of the frame (width and height swap with it).
    static void SetOrientation(ScreenOrientation o);
    // In pixels of the current orientation; the whole screen unless the host (or a test) set one.
    static Rect safeArea();
    static void SetSafeArea(Rect area);
    static float dpi();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    // The host (or a test) sets the size of the display in its landscape orientation.
    static void SetResolution(int landscapeWidth, int landscapeHeight);
};

inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

} // namespace engine

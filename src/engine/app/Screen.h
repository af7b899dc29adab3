// The display: size, orientation (a change takes effect at the end of the frame), safe area, dpi, sleep,
// and the picture last drawn on it.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <memory>

namespace engine {

class Texture2D;

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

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
    static void SetDpi(float dpi);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    // The host (or a test) sets the size of the display in its landscape orientation.
    static void SetResolution(int landscapeWidth, int landscapeHeight);

    // The last frame drawn, rows from the top; null while nothing draws.
    static std::shared_ptr<Texture2D> Capture();
    // Set by the renderer while it runs.
    static void SetCaptureSource(std::function<std::shared_ptr<Texture2D>()> source);
};

inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

} // namespace engine

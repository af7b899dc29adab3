/*
 * Holds the display's state as a service of the current engine, so these calls need a running
 * engine. The size is stored as a long and a short side, and width and height choose between them
 * by orientation. An orientation request waits in pending until the end-of-frame hook applies it,
 * so code running earlier in that frame keeps seeing one consistent size.
 */
#include "engine/app/Screen.h"

#include "engine/core/Engine.h"
#include "engine/media/Texture2D.h"

#include <optional>

namespace engine {

namespace {
bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

struct ScreenState {
    int longSide{1920};
    int shortSide{1080};
    ScreenOrientation orientation{ScreenOrientation::LandscapeLeft};
    // One slot: of several requests in a frame, the last one wins.
    std::optional<ScreenOrientation> pending;
    std::optional<Rect> safeArea;
    int sleepTimeout{kSleepSystemSetting};
    float dpi{420.0f};
    std::function<std::shared_ptr<Texture2D>()> capture;
    int hook{0};

    ScreenState() {
        // Registered once, when the state is created. The callback captures this, so the state has
        // to stay at its address while the hook can run.
        hook = Engine::Current().AddFrameHook(FramePhase::EndOfFrame, [this] {
            if (pending) {
                // auto-rotation keeps whatever way the device is held
                if (*pending != ScreenOrientation::AutoRotation)
                    orientation = *pending;
                // Cleared for AutoRotation too, which uses up the request without changing the
                // orientation.
                pending.reset();
            }
        });
    }
};

ScreenState& S() {
    return Engine::Current().Service<ScreenState>();
}
} // namespace

int Screen::width() {
    // With the default 1920 by 1080, landscape gives width 1920 and portrait gives 1080; height
    // takes the other side.
    return IsPortrait(S().orientation) ? S().shortSide : S().longSide;
}
int Screen::height() {
    return IsPortrait(S().orientation) ? S().longSide : S().shortSide;
}
ScreenOrientation Screen::orientation() {
    return S().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    S().pending = o;
}
Rect Screen::safeArea() {
    // The fallback follows a rotation because it is computed on each call. An area that was set
    // stays as given until the next SetSafeArea.
    return S().safeArea.value_or(Rect{0, 0, static_cast<float>(width()), static_cast<float>(height())});
}
void Screen::SetSafeArea(Rect area) {
    S().safeArea = area;
}
float Screen::dpi() {
    return S().dpi;
}
void Screen::SetDpi(float dpi) {
    // Zero and negative values are ignored and the previous dpi stays, so code may divide by it.
    if (dpi > 0)
        S().dpi = dpi;
}

std::shared_ptr<Texture2D> Screen::Capture() {
    return S().capture ? S().capture() : nullptr;
}
void Screen::SetCaptureSource(std::function<std::shared_ptr<Texture2D>()> source) {
    // An empty function removes the source, after which Capture returns null again.
    S().capture = std::move(source);
}
int Screen::sleepTimeout() {
    return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    S().sleepTimeout = value;
}

void Screen::SetResolution(int landscapeWidth, int landscapeHeight) {
    // Expects the landscape size whatever the current orientation; the sides are neither sorted
    // nor checked.
    S().longSide = landscapeWidth;
    S().shortSide = landscapeHeight;
}

} // namespace engine

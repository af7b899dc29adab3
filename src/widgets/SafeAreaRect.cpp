/*
 * Turns the display's safe area into anchor fractions and applies them to a rectangle. The last
 * result is shared by all instances: Awake takes it over or computes the first one, and Update
 * refreshes it when the safe area changes.
 */
#include "widgets/SafeAreaRect.h"

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace vr {

ENGINE_COMPONENT(SafeAreaRect)

namespace {
// One per run of the runtime, so a fresh run (a test's, say) starts from zero again.
struct SharedSafeArea {
    SafeAreaRect::Anchors anchors;
};
} // namespace

SafeAreaRect::Anchors& SafeAreaRect::cacheSafeArea() {
    return engine::Engine::Current().Service<SharedSafeArea>().anchors;
}

SafeAreaRect::Anchors SafeAreaRect::AnchorRect() {
    float width = static_cast<float>(engine::Screen::width());
    // With safeArea().x = 100 and a width of 2000 the inset is 0.025, so landscape anchors run
    // from 0.025 to 0.975. A width of 0 gives no inset instead of a division by zero.
    float inset = width > 0 ? engine::Screen::safeArea().x / 2 / width : 0;
    auto o = engine::Screen::orientation();
    if (o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown)
        return {{0, inset}, {1, 1 - inset}};
    return {{inset, 0}, {1 - inset, 1}};
}

void SafeAreaRect::Apply(const Anchors& anchors) {
    if (!rect)
        rect = GetComponent<engine::RectTransform>();
    if (auto* rt = rect.get())
        rt->SetAnchors(anchors.min, anchors.max);
}

void SafeAreaRect::Awake() {
    Anchors& cache = cacheSafeArea();
    if (cache == Anchors{})
        cache = AnchorRect();
    Apply(cache);
}

void SafeAreaRect::Update() {
    engine::Rect now = engine::Screen::safeArea();
    // Compared with this instance's own copy, not the shared cache, so each instance reapplies its
    // anchors even when another has already refreshed the cache.
    if (now == screenSafeArea)
        return;
    screenSafeArea = now;
    cacheSafeArea() = AnchorRect();
    Apply(cacheSafeArea());
}

} // namespace vr

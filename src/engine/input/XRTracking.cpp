/*
 * Keeps the tracking origin in an engine service, so it belongs to the current engine and starts
 * as Unknown.
 */
#include "engine/input/XRTracking.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct TrackingState {
    TrackingOrigin origin{TrackingOrigin::Unknown};
};
} // namespace

TrackingOrigin XRTracking::origin() {
    return Engine::Current().Service<TrackingState>().origin;
}
void XRTracking::SetOrigin(TrackingOrigin origin) {
    Engine::Current().Service<TrackingState>().origin = origin;
}

} // namespace engine

// Where the headset's tracked positions are measured from: the device's start pose or the floor.
#pragma once

namespace engine {

enum class TrackingOrigin { Unknown, Device, Floor };

class XRTracking final {
public:
    static TrackingOrigin origin();
    static void SetOrigin(TrackingOrigin origin);
};

} // namespace engine

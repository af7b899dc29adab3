// Keeps the list of works the media cache held in full, on the start-up's object "CenterController".
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VideoCacheManager final : public engine::Component {
public:
    // The one of the loaded scenes, found on first use and kept; null when there is none.
    static VideoCacheManager* Instance();
};

} // namespace vr

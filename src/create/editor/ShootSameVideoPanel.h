// The two forms that carry the feed's shoot-same content: the list of works with the playing work's song,
// and the notice that a shoot-same task waits on the camera. Each only closes itself.
#pragma once

#include "engine/core/Component.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>

namespace vr {

// The feed's shoot-same content on the form's object: it takes the work it is handed, or the playing one.
class ZAVShootSameVideoPanelScript final : public engine::Component {
public:
    std::shared_ptr<VidroVideoItemInfo> currentWork;
};

class ShootSameVideoPanel final : public BaseUIForm {
public:
    engine::Ref<ZAVShootSameVideoPanelScript> shootSameVideoScript;
    std::shared_ptr<VidroVideoItemInfo> currentWork; // no opener sets it

    void Awake() override;
    void Start() override;
};

class SVCreateVideoMissionPanel final : public BaseUIForm {
public:
    void Awake() override;
    void Start() override;
};

} // namespace vr

// The live scenes' player controller; so far the part the shell reaches: stereo 3D on its two displays.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "player/core/PlayerDisplays.h"

namespace vr {

class LiveMediaController final : public engine::Component {
public:
    // The live scene's controller, found on first use and again once the cached one is gone; null
    // outside a live scene.
    static LiveMediaController* Instance();

    // Each eye its own half of the picture, or both eyes the left half; nothing while either left-eye
    // material is missing.
    void Open3DEffect();
    void Close3DEffect();

    void Awake() override;

    static void Describe(engine::TypeBuilder<LiveMediaController>& b);

    // The sphere (ApplyToMeshObj) and the flat screen (DisplayUGUIObj), each with its right eye.
    PlayerDisplays displays;
};

} // namespace vr

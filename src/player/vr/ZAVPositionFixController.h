// Puts the interface canvas in front of the camera: at once, or only once the view has turned more than
// 25 degrees away from it.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class ZAVPositionFixController final : public engine::Component {
public:
    // The one of the scene, found on first use.
    static ZAVPositionFixController* Instance();

    engine::Ref<engine::SceneObject> CurrentCamera;
    engine::Ref<engine::SceneObject> CurrentCanvasTransform;
    bool isFirstFix{true};

    static constexpr float kMostTurn = 25;
    // The smaller angle between two headings in degrees, -180..180 (359 against 1 is 2).
    static float AngleBetween(float a, float b);

    void NoLimitFixPosition();
    void FixCurrentPositionForMobile();
    void FixCurrentPosition();

    static void Describe(engine::TypeBuilder<ZAVPositionFixController>& b);
};

} // namespace vr

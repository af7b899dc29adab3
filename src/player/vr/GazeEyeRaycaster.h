// The gaze pointer: aims where the head looks, and clicks the element it rests on once the dwell time
// has passed and the screen is tapped.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "player/vr/PointerSelection.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class EventSystem;
}

namespace vr {

class GazeEyeRaycaster final : public engine::Component {
public:
    // the head camera, the point ahead of it whose picture is the gaze point, and the reticle (its parent
    // is moved onto what the gaze hits)
    engine::Ref<engine::SceneObject> pointerCamera;
    engine::Ref<engine::SceneObject> RayPointer;
    engine::Ref<engine::SceneObject> reticle;
    // seconds the gaze rests on an element before a tap clicks it
    float m_loadingTime{1};
    std::function<void(float progress)> m_onLoad;
    float m_elapsedTime{0};
    PointerSelection selection;

    void hideOrShowReticle(bool show);
    // A tap on the phone's own overlay controls is theirs, never a gaze click.
    static bool isGraphicRaycasterVRControll(float x, float y);
    void Select(engine::SceneObject* element, engine::SceneObject* exclude);

    // The gaze ray from the head camera through the aim point.
    engine::Vec3 RayOrigin() const;
    engine::Vec3 RayDirection() const;
    // What the gaze hits, topmost first: the screen's forms, drawn over the view, then the world-space forms
    // where the ray meets them, nearest first, each with the point it meets (none for a screen form).
    struct GazeHit {
        engine::RaycastHit hit;
        std::optional<engine::Vec3> world;
    };
    std::vector<GazeHit> Hits(engine::EventSystem& es) const;
    // The reticle's parent on a world-space hit, larger the farther it is; back at rest otherwise.
    void PlaceReticle(const std::optional<engine::Vec3>& world);

    void Update() override;
    static void Describe(engine::TypeBuilder<GazeEyeRaycaster>& b);

private:
    engine::Vec2 GazePoint() const;
    bool OnGlobalClickPanel() const;
};

} // namespace vr

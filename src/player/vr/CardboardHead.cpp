/*
 * Applies the tracked head pose to the object's transform on demand. The first caller in a frame
 * (the early update, a gaze query or the late update) does the work, and a flag cleared in Update
 * turns later calls into no-ops.
 */
#include "player/vr/CardboardHead.h"

#include "engine/core/SceneObject.h"
#include "player/vr/Cardboard.h"

namespace vr {

ENGINE_COMPONENT(CardboardHead)

void CardboardHead::Describe(engine::TypeBuilder<CardboardHead>& b) {
    b.Field("trackRotation", &CardboardHead::trackRotation)
        .Field("trackPosition", &CardboardHead::trackPosition)
        .Field("target", &CardboardHead::target)
        .Field("updateEarly", &CardboardHead::updateEarly);
}

engine::Ray CardboardHead::Gaze() {
    UpdateHead();
    return {transform().position(), transform().forward()};
}

void CardboardHead::UpdateHead() {
    if (updated)
        return;
    updated = true;
    Cardboard* sdk = Cardboard::SDK();
    sdk->UpdateState();
    const Pose3D& pose = sdk->HeadPose();
    if (trackRotation) {
        // Without a target the pose is local to the parent. With one it is composed onto the
        // target's world rotation, target first, so the head turns within the target's frame.
        engine::Quat q = pose.Orientation();
        if (!target)
            transform().SetLocalRotation(q);
        else
            transform().SetRotation(target->transform().rotation() * q);
    }
    if (trackPosition) {
        engine::Vec3 p = pose.Position();
        if (!target)
            transform().SetLocalPosition(p);
        else
            transform().SetPosition(target->transform().position() + target->transform().rotation() * p);
    }
}

void CardboardHead::Update() {
    updated = false;
    if (updateEarly)
        UpdateHead();
}

void CardboardHead::LateUpdate() {
    UpdateHead();
}

} // namespace vr

/*
 * Copies the tracked controller's pose onto the object's local transform on each update, and
 * switches the visual only when its active state differs from whether a pose exists.
 */
#include "player/vr/XrHandPose.h"

#include "platform/Services.h"
#include "platform/XrControllers.h"

namespace vr {

ENGINE_COMPONENT(XrHandPose)

void XrHandPose::Describe(engine::TypeBuilder<XrHandPose>& b) {
    b.Field("hand", &XrHandPose::hand).Field("visual", &XrHandPose::visual);
}

void XrHandPose::Update() {
    auto pose =
        platform::Services::xrControllers().pose(hand == 0 ? platform::Hand::Left : platform::Hand::Right);
    if (visual && visual->activeSelf() != pose.has_value())
        visual->SetActive(pose.has_value());
    // Without a pose the object keeps its last position and rotation.
    if (!pose)
        return;
    transform().SetLocalPosition(pose->position);
    transform().SetLocalRotation(pose->rotation);
}

} // namespace vr

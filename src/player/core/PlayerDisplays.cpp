/*
 * Gathers the materials of the sphere, the flat screen and their right-eye children, then writes a
 * video type's layout or an eye choice into them. TakeMaterials has to run first: a material that
 * is still null is skipped without a message by Apply and both eye setters.
 */
#include "player/core/PlayerDisplays.h"

#include "engine/core/SceneObject.h"

namespace vr {

namespace {

std::shared_ptr<engine::Material> RightEyeMaterial(engine::video::VideoDisplay* display) {
    // A display with no child has no right eye, so its right material stays null.
    if (!display || display->sceneObject()->children().empty())
        return nullptr;
    engine::SceneObject* right = display->sceneObject()->children().front().get();
    right->SetActive(true);
    auto* eye = right->GetComponent<engine::video::VideoDisplay>();
    return eye ? eye->material() : nullptr;
}

void SetEye(const std::shared_ptr<engine::Material>& m, engine::video::StereoEye eye) {
    if (m)
        engine::video::SetEye(*m, eye);
}

} // namespace

void PlayerDisplays::TakeMaterials() {
    sphereLeft = sphere ? sphere->material() : nullptr;
    planeLeft = plane ? plane->material() : nullptr;
    sphereRight = RightEyeMaterial(sphere.get());
    planeRight = RightEyeMaterial(plane.get());
}

void PlayerDisplays::Apply(const VideoTypeInfo& type) const {
    bool onSphere = type.display == MediaType::SPHERE;
    // The materials of the display not chosen keep their earlier settings.
    for (const auto* m : {onSphere ? &sphereLeft : &planeLeft, onSphere ? &sphereRight : &planeRight}) {
        if (!*m)
            continue;
        // Flat types set no mapping, while the packing is written for both displays.
        if (onSphere)
            engine::video::SetMapping(**m, type.mapping);
        engine::video::SetStereoPacking(**m, type.packing);
    }
}

void PlayerDisplays::SetLeftEyes(engine::video::StereoEye eye) const {
    SetEye(planeLeft, eye);
    SetEye(sphereLeft, eye);
}

void PlayerDisplays::SetRightEyes(engine::video::StereoEye eye) const {
    SetEye(planeRight, eye);
    SetEye(sphereRight, eye);
}

} // namespace vr

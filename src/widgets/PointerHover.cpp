/*
 * Returns the hover an object already has, so repeated calls share one set of callbacks; a null
 * object gives null.
 */
#include "widgets/PointerHover.h"

namespace vr {

ENGINE_COMPONENT(PointerHover)

PointerHover* PointerHover::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    auto* hover = object->GetComponent<PointerHover>();
    return hover ? hover : object->AddComponent<PointerHover>();
}

} // namespace vr

/*
 * Makes the nearest IGroup read its markers again, needed after changing componentKey.
 */
#include "widgets/IComponent.h"

#include "widgets/IGroup.h"

namespace vr {

ENGINE_COMPONENT(IComponent)

void IComponent::UpdateGroups() {
    if (auto* group = GetComponentInParent<IGroup>())
        group->Refresh();
}

} // namespace vr

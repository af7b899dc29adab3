/*
 * Turning an override on or off marks its rectangle, so its sizes enter or leave the next layout
 * pass.
 */
#include "engine/ui/LayoutOverride.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutSystem.h"

namespace engine {

ENGINE_COMPONENT(LayoutOverride)

void LayoutOverride::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>())
        LayoutSystem::MarkForRebuild(*rt);
}

void LayoutOverride::OnDisable() {
    OnEnable();
}

} // namespace engine

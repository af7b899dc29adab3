/*
 * Sets its rectangle's size, one axis at a time, to the minimum or preferred size LayoutSystem
 * reports; SetDirty only marks the rectangle for rebuild, and skips inactive objects.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutSystem.h"

namespace engine {

ENGINE_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::SetDirty() {
    if (auto* rt = GetComponent<RectTransform>(); rt && sceneObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(*rt);
}

// An unconstrained axis keeps its current size, so one axis can be fitted alone.
void ContentSizeFitter::Fit(int axis) {
    auto* rt = GetComponent<RectTransform>();
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || mode == FitMode::Unconstrained)
        return;
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    float size =
        mode == FitMode::MinSize ? LayoutSystem::MinSize(*rt, a) : LayoutSystem::PreferredSize(*rt, a);
    rt->SetSizeWithCurrentAnchors(a, size);
}

} // namespace engine

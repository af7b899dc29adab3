// Layout passes: marks rectangles whose layout changed and rebuilds them once per frame (Layout
// phase, just before drawing), or at once on request.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

class LayoutSystem final {
public:
    LayoutSystem();

    // The rebuild starts at the highest layout group of the unbroken chain of groups above.
    static void MarkForRebuild(RectTransform& rect);
    // For a change that only a layout placing this rectangle reads (its pivot): the chain of groups
    // above it, if its parent places it.
    static void MarkPlacementForRebuild(RectTransform& rect);
    // Lays out the subtree of this rectangle now (and of the layout chain above it).
    static void ForceRebuild(RectTransform& rect);
    // The same, only when a change is waiting for the next pass; for code that measures what it
    // just added or removed.
    static void RebuildIfDirty(RectTransform& rect);

    // What a layout pass reads for one rectangle: the highest-priority opinion of its sources.
    // Preferred is never below min.
    struct Sizes {
        float min, preferred, flexible;
    };
    static Sizes SizesOf(const RectTransform& rect, Axis axis);
    static float MinSize(const RectTransform& rect, Axis axis);
    static float PreferredSize(const RectTransform& rect, Axis axis);
    static float FlexibleSize(const RectTransform& rect, Axis axis);

    void RebuildDirty();

private:
    static RectTransform* LayoutRoot(RectTransform& rect);
    void Rebuild(RectTransform& root);

    std::vector<Ref<RectTransform>> m_dirty;
    bool m_rebuilding{false};
};

} // namespace engine

// Layout passes: marks rectangles whose layout changed and rebuilds them once per frame (Layout
// phase, just before drawing), or at once on request. A pass lays out again only the subtrees with a
// change marked in them, or given another size, parent or number of children; the rest keep their
// layout, and the layouts above still place them (a list's rows move when one is made before them).
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <vector>

namespace engine {

class LayoutSystem final {
public:
    LayoutSystem();

    // The rebuild starts at the highest layout group of the unbroken chain of groups above. A pass
    // enters only what was marked or changed size, parent or child count: every change to what a
    // layout reads (a text's font, a group's spacing, an override's sizes) must mark.
    static void MarkForRebuild(RectTransform& rect);
    // For a change that only a layout placing this rectangle reads (its pivot): the chain of groups
    // above it, if its parent places it.
    static void MarkPlacementForRebuild(RectTransform& rect);
    // Lays out the whole subtree of this rectangle now (and of the layout chain above it), marked or not.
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
    // The pass that last laid out this rectangle's subtree: what a layout measured of it since stands
    // while this does and its size is the same.
    static uint64_t LaidOutAt(const RectTransform& rect) { return rect.m_laidOut.pass; }

    void RebuildDirty();

private:
    // A pass walks the tree four times: sources of widths (children first), controllers of widths
    // (parents first), then the same for heights.
    enum class Stage { InputsHorizontal, PlaceHorizontal, InputsVertical, PlaceVertical };

    static RectTransform* LayoutRoot(RectTransform& rect);
    void Rebuild(RectTransform& root, bool whole);
    void Walk(SceneObject& o, Stage stage);
    bool Enters(SceneObject& child, Stage stage);

    std::vector<Ref<RectTransform>> m_dirty;
    bool m_rebuilding{false};
    uint64_t m_pass{0};
    bool m_whole{false};
};

} // namespace engine

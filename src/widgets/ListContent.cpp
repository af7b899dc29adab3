/*
 * Pivot and removal helpers that let list builders change their content without visible jumps or
 * leftover children.
 */
#include "widgets/ListContent.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace vr::list {

void SetPivotInPlace(engine::RectTransform& rect, engine::Vec2 pivot) {
    engine::Vec2 old = rect.pivot();
    if (old == pivot)
        return;
    engine::Vec2 size = rect.size();
    engine::Vec2 pos = rect.anchoredPosition();
    rect.SetPivot(pivot);
    // The anchored position follows the pivot point: for a height of 400, going from pivot y 1 to
    // 0 lowers y by 400.
    rect.SetAnchoredPosition({pos.x + size.x * (pivot.x - old.x), pos.y + size.y * (pivot.y - old.y)});
}

void RemoveRow(engine::SceneObject& row) {
    row.SetActive(false);
    // Destroy frees the row later, so detaching is what makes loops over the child count end.
    row.transform().SetParent(nullptr, false);
    engine::Destroy(&row);
}

} // namespace vr::list

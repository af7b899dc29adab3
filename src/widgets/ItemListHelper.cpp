/*
 * Builds a list's rows as copies of its first child, which stays hidden at child 0 while the rows
 * sit at 1 and up. StartCreateByIndex clears the old rows and stores the callbacks, the first step
 * sets two cursors, and Update then adds at most one row per frame. createIndex is the next data
 * index to append and reverseCreateIndex the next to put in front, -1 meaning none is left there.
 * Clear raises m_fill, so loops and late page answers can tell that their fill is over.
 */
#include "widgets/ItemListHelper.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "shell/services/Util.h"
#include "widgets/ListContent.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(ItemListHelper)

ItemListHelper* ItemListHelper::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (auto* existing = object->GetComponent<ItemListHelper>())
        return existing;
    return object->AddComponent<ItemListHelper>();
}

engine::RectTransform* ItemListHelper::content() const {
    return GetComponent<engine::RectTransform>();
}

int ItemListHelper::rowCount() const {
    // The template is a child too and is not counted; max keeps an object without children at 0.
    return std::max(0, static_cast<int>(sceneObject()->children().size()) - 1);
}

void ItemListHelper::Awake() {
    if (auto* rt = content()) {
        initPivot = rt->pivot();
        initContentPos = rt->anchoredPosition();
        if (sceneObject()->children().empty()) {
            engine::Log::Error("ItemListHelper没有拷贝对象！");
        } else {
            // Copies of the hidden template start out inactive, which is why MakeRow activates
            // each one.
            item = sceneObject()->children().front().get();
            item->SetActive(false);
        }
    }
}

void ItemListHelper::OnEnable() {
    // Starts a fill that was requested while the component could not run; one already started or
    // counting down is left alone.
    if (ready || readyCount != -1 || !setItem || !item)
        return;
    if (startIndex <= 0) {
        FirstCreationStep();
        ready = true;
    } else {
        readyCount = 2;
    }
}

void ItemListHelper::OnDestroy() {
    setItem = {};
    endcall = {};
}

void ItemListHelper::StartCreate(int count, SetItem set, EndCall end) {
    StartCreateByIndex(0, count, std::move(set), std::move(end));
}

void ItemListHelper::StartCreateByIndex(int index, int count, SetItem set, EndCall end) {
    // Clear has to come first: it resets totalCount and startIndex, which are set below.
    Clear();
    count = std::max(count, 0);
    // An empty list has no row to open at.
    index = std::clamp(index, 0, std::max(count - 1, 0));
    startIndex = index;
    totalCount = count;
    setItem = std::move(set);
    endcall = std::move(end);
    // When the fill cannot run yet, readyCount stays -1 and OnEnable starts it later.
    bool canRun = isActiveAndEnabled() && item;
    if (index == 0) {
        readyCount = -1;
        ready = false;
        if (canRun) {
            FirstCreationStep();
            ready = true;
        }
    } else {
        ready = false;
        readyCount = canRun ? 2 : -1;
    }
}

void ItemListHelper::Clear() {
    if (!item)
        return;
    ++m_fill;
    auto& children = sceneObject()->children();
    // The loop ends because RemoveRow detaches the row at once; child 0, the template, stays.
    while (children.size() > 1)
        list::RemoveRow(*children.back());
    if (auto* rt = content()) {
        // Pivot before position: changing the pivot in place shifts the anchored position, and
        // initContentPos belongs to initPivot.
        list::SetPivotInPlace(*rt, initPivot);
        rt->SetAnchoredPosition(initContentPos);
    }
    // Scrolling switched off for a fill from the end comes back with the rows that needed it gone.
    if (needSetScrollRectEnabled) {
        SetScrollRectEnabled(true);
        needSetScrollRectEnabled = false;
    }
    totalCount = 0;
    ready = false;
    lastTotalCount = 0;
    readyCount = -1;
    createIndex = 0;
    reverseCreateIndex = -1;
    startIndex = -1;
}

void ItemListHelper::FirstCreationStep() {
    if (FillFromEnd())
        return;
    // No row is made here when opening at an index: opened at 10, the cursors become 10 and 9, and
    // Update grows the list both ways.
    if (startIndex > 0) {
        createIndex = startIndex;
        reverseCreateIndex = startIndex - 1;
    } else {
        int n = std::min(totalCount, maxCreateCountOnStart);
        for (int i = 0; i < n; ++i)
            if (!MakeRow(i, -1))
                return; // the row's filler cleared or refilled the list: that fill owns it now
        createIndex = n;
        reverseCreateIndex = -1;
    }
    isReverseCreateOnThisFrame = false;
    // Complete compares with lastTotalCount, which is 0 after a clear, so it would not report an
    // empty list.
    if (totalCount == 0 && onCreateLast)
        onCreateLast(0);
}

// Takes over when the start index is so near the end that the view reaches the last row. With a
// view 500 high and rows of 90 plus spacing 10, a is 5; of 20 rows, a start at 16 qualifies (5 +
// 16 >= 20) and one at 14 does not.
bool ItemListHelper::FillFromEnd() {
    engine::SceneObject* mask = viewMask();
    auto* rt = content();
    auto* row = engine::RectTransform::Of(item.get());
    if (!mask || startIndex <= 0 || !rt || !row)
        return false;
    engine::Vec2 view = engine::RectTransform::Of(mask)->size();
    engine::Vec2 rowSize = row->size();
    if (auto* v = GetComponent<engine::VerticalLayoutGroup>()) {
        float step = rowSize.y + v->spacing;
        // A step of zero or less cannot be divided by sensibly; a = 0 turns this branch down.
        int a = step > 0 ? static_cast<int>(view.y / step) : 0;
        if (a > 0 && a + startIndex >= totalCount) {
            engine::Vec2 pos = rt->anchoredPosition();
            // With the same numbers and a vertical padding of 20, y becomes 100 * 5 + 20 - 500 =
            // 20, the part of those rows that overflows the view.
            rt->SetAnchoredPosition({pos.x, step * a + static_cast<float>(v->padding.vertical()) - view.y});
            StartFromEnd(a);
            return true;
        }
    }
    if (auto* h = GetComponent<engine::HorizontalLayoutGroup>()) {
        float step = rowSize.x + h->spacing;
        int a = step > 0 ? static_cast<int>(view.x / step) : 0;
        if (a > 0 && a + startIndex >= totalCount) {
            engine::Vec2 pos = rt->anchoredPosition();
            rt->SetAnchoredPosition({view.x - step * a - static_cast<float>(h->padding.horizontal()), pos.y});
            StartFromEnd(a);
            return true;
        }
    }
    return false;
}

void ItemListHelper::StartFromEnd(int rows) {
    // With 3 rows and room for 5, all are made forward from 0. With 20 rows and room for 5,
    // createIndex is 15 and reverseCreateIndex 14.
    if (totalCount - rows < 0) {
        createIndex = 0;
        reverseCreateIndex = -1;
    } else {
        createIndex = totalCount - rows;
        reverseCreateIndex = createIndex - 1;
        // Scrolling is held off while rows are still to come in front; Complete, Pause or Clear
        // switches it back on, and only if it was on before.
        if (rows != totalCount && ScrollRectEnabled()) {
            SetScrollRectEnabled(false);
            needSetScrollRectEnabled = true;
        }
    }
    isReverseCreateOnThisFrame = true;
}

void ItemListHelper::Update() {
    if (!ready) {
        // A start at an index waits: one update takes 2 to 1, the next runs the first step, the
        // third sets ready, and rows are made from the fourth on.
        if (readyCount == 2) {
            readyCount = 1;
        } else if (readyCount == 1) {
            if (item)
                FirstCreationStep();
            readyCount = 0;
        } else if (readyCount == 0) {
            ready = true;
            readyCount = -1;
        }
        return;
    }
    // Reached on every update once all rows exist, so Complete has to keep its callbacks from
    // repeating.
    if (createIndex >= totalCount && reverseCreateIndex < 0) {
        Complete();
        return;
    }
    bool backwardLeft = reverseCreateIndex >= 0;
    // Rows go in front when it is their turn, or when none are left to append.
    if ((isReverseCreateOnThisFrame && backwardLeft) || createIndex >= totalCount) {
        CreateBackward();
        return;
    }
    if (LastRowInsideView()) {
        CreateForward();
        return;
    }
    isReverseCreateOnThisFrame = true;
    // Past the view's edge, forward and backward rows take turns if justCreateInsideViewOnStart is
    // off. If it is on, only the front still grows, and then the list pauses until the last row is
    // in view again.
    if (!justCreateInsideViewOnStart)
        CreateForward();
    else if (backwardLeft)
        CreateBackward();
    else
        Pause();
}

void ItemListHelper::Complete() {
    if (needSetScrollRectEnabled) {
        SetScrollRectEnabled(true);
        needSetScrollRectEnabled = false;
    }
    if (Pivot() != initPivot)
        SetPivot(initPivot);
    if (endcall) {
        // Moved out before the call, so it runs once and the callback can store a new endcall by
        // starting another fill.
        auto call = std::move(endcall);
        endcall = {};
        call();
    }
    // Each new total is reported once: after 20, a RefreshCount(40) appends the missing rows and
    // then reports 40.
    if (totalCount != lastTotalCount) {
        lastTotalCount = totalCount;
        if (onCreateLast)
            onCreateLast(totalCount);
    }
}

// Rows are still missing here, but the view is filled: scrolling must come back so the user can
// bring the last row into view, and endcall counts the visible part as done.
void ItemListHelper::Pause() {
    if (needSetScrollRectEnabled) {
        SetScrollRectEnabled(true);
        needSetScrollRectEnabled = false;
    }
    if (endcall) {
        auto call = std::move(endcall);
        endcall = {};
        call();
    }
}

bool ItemListHelper::LastRowInsideView() {
    engine::SceneObject* mask = viewMask();
    // Without a mask there is no view to test against, so every row counts as inside and the whole
    // list is made, one row per frame.
    if (createIndex <= 0 || !mask)
        return true;
    // The row added on the previous update may not be laid out yet, and the test below needs its
    // real place.
    if (auto* rt = content())
        engine::LayoutSystem::RebuildIfDirty(*rt);
    auto& children = sceneObject()->children();
    // Searches from the last child and stops before child 0, the template; child k is the row at
    // position k - 1.
    for (size_t k = children.size(); k-- > 1;) {
        engine::SceneObject* row = children[k].get();
        if (!row->activeSelf())
            continue;
        if (static_cast<int>(k) - 1 < createIndex)
            return Util::UIIntersect(mask->transform(), row->transform(), mask->transform());
        return true;
    }
    return true;
}

void ItemListHelper::CreateForward() {
    SetPivot(initPivot);
    // The filler may clear or refill the list and so change the cursor; it is advanced only if
    // MakeRow says the fill is still the same.
    int index = createIndex;
    if (MakeRow(index, -1))
        createIndex = index + 1;
}

void ItemListHelper::CreateBackward() {
    // The mirrored pivot makes the content grow toward its front, so rows on screen stay put: an
    // initPivot of (0.5, 1) becomes (0.5, 0).
    SetPivot({1 - initPivot.x, 1 - initPivot.y});
    isReverseCreateOnThisFrame = false;
    int index = reverseCreateIndex;
    // Sibling index 1 is right behind the template, ahead of all the rows.
    if (MakeRow(index, 1))
        reverseCreateIndex = index - 1;
}

bool ItemListHelper::MakeRow(int index, int siblingIndex) {
    if (!item)
        return false;
    engine::SceneObject* row = engine::Instantiate(*item, sceneObject());
    if (siblingIndex >= 0)
        row->transform().SetSiblingIndex(siblingIndex);
    row->SetActive(true);
    // Clear changes m_fill, so a different value after the callback means the cursors now belong
    // to another fill.
    int fill = m_fill;
    Fill(row, index);
    return m_fill == fill;
}

void ItemListHelper::Fill(engine::SceneObject* row, int index) {
    if (setItem)
        setItem(row, index);
}

void ItemListHelper::Refresh(int total) {
    if (!setItem)
        return;
    Resize(total, true);
}

void ItemListHelper::RefreshCount(int total) {
    Resize(total, false);
}

void ItemListHelper::Refresh(int total, int forFill) {
    if (forFill == m_fill)
        Refresh(total);
}

void ItemListHelper::RefreshCount(int total, int forFill) {
    if (forFill == m_fill)
        RefreshCount(total);
}

// Cuts or extends the list while keeping the rows that remain valid. Say rows 8 to 12 exist, with
// cursors 7 and 13: a total of 11 keeps three rows (8 to 10) and sets createIndex to 11. A total
// of 5 keeps none and sets the cursors to 4 and 5, so Update rebuilds from index 4 down to 0.
void ItemListHelper::Resize(int total, bool refill) {
    int t = total == -1 ? totalCount : std::max(total, 0);
    // Rows hold the data indices first .. createIndex - 1 in order (a list opened at an index grows
    // backwards too), so a kept row is refilled with its own index.
    int first = reverseCreateIndex + 1;
    int keep = std::clamp(t - first, 0, rowCount());
    auto& children = sceneObject()->children();
    while (rowCount() > keep)
        list::RemoveRow(*children.back());
    if (refill) {
        int fill = m_fill;
        // The child count is checked on each pass because a filler can shrink the list through
        // RefreshCount, which leaves m_fill as it is.
        for (int k = 1; k <= keep && k < static_cast<int>(children.size()); ++k) {
            Fill(children[static_cast<size_t>(k)].get(), first + k - 1);
            if (m_fill != fill)
                return;
        }
    }
    // Growing leaves the cursors alone; Update appends the missing rows.
    if (createIndex < t) {
        isReverseCreateOnThisFrame = false;
    } else {
        createIndex = t;
        reverseCreateIndex = std::min(reverseCreateIndex, t - 1);
    }
    totalCount = t;
}

engine::SceneObject* ItemListHelper::viewMask() const {
    engine::SceneObject* parent = sceneObject()->parent();
    return parent && parent->GetComponent<engine::Mask>() ? parent : nullptr;
}

engine::ScrollRect* ItemListHelper::scrollRect() const {
    auto* rt = content();
    // Only a scroll view whose content is this very rectangle counts; other scroll views among the
    // ancestors are passed over.
    for (engine::SceneObject* o = sceneObject()->parent(); o && rt; o = o->parent())
        if (auto* scroll = o->GetComponent<engine::ScrollRect>(); scroll && scroll->content.get() == rt)
            return scroll;
    return nullptr;
}

bool ItemListHelper::ScrollRectEnabled() const {
    auto* scroll = scrollRect();
    return scroll && scroll->enabled();
}

void ItemListHelper::SetScrollRectEnabled(bool enabled) {
    if (auto* scroll = scrollRect())
        scroll->SetEnabled(enabled);
}

engine::Vec2 ItemListHelper::Pivot() const {
    auto* rt = content();
    return rt ? rt->pivot() : initPivot;
}

void ItemListHelper::SetPivot(engine::Vec2 pivot) {
    if (auto* rt = content())
        list::SetPivotInPlace(*rt, pivot);
}

bool ItemListHelper::IsMoved() const {
    auto* rt = content();
    if (!ScrollRectEnabled() || !rt)
        return false;
    // Distances under 0.1 count as unmoved: an offset of (0.06, 0.06) is about 0.085 and gives
    // false.
    engine::Vec2 d = rt->anchoredPosition() - initContentPos;
    return std::sqrt(d.x * d.x + d.y * d.y) >= 0.1f;
}

} // namespace vr

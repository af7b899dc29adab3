/*
 * Lays pages out in one row or column of view-sized cells and moves the content by whole pages.
 * Awake builds the scroll view and grid; after that OnBeginDrag and OnEndDrag record pointer
 * positions, and Move picks the new index and its m_targetPosition when the drag was long enough.
 * Update then places the content and reports the page. m_IsDrag links the two: false asks for one
 * placement, true means dragging or nothing to do. MovePageWithIndex is the second way in: it
 * shows one page alone and does not go through Update's report.
 */
#include "widgets/ZAVPageViewController.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVPageViewController)

engine::Vec2 ZAVPageViewController::viewSize() const {
    auto* rt = m_PageViewControllerRectTransform.get();
    return rt ? rt->size() : engine::Vec2{};
}

void ZAVPageViewController::Awake() {
    m_SelectPageIndex = 0;
    m_PageViewControllerRectTransform = GetComponent<engine::RectTransform>();
    m_PagesCount = static_cast<int>(PagesList.size());
    auto* scroll = GetComponent<engine::ScrollRect>();
    if (!scroll)
        scroll = sceneObject()->AddComponent<engine::ScrollRect>();
    scroll->content = PageContent;
    scroll->viewport = PageViewPort;
    scroll->movementType = engine::MovementType::Elastic;
    scroll->inertia = false;
    scroll->horizontal = horizontal();
    scroll->vertical = PageScrollDirection == ScrollDirection::Vertical;
    m_PageViewControllerScrollRect = scroll;
    if (auto* content = PageContent.get()) {
        engine::SceneObject* holder = content->sceneObject();
        auto* fitter = holder->AddComponent<engine::ContentSizeFitter>();
        fitter->horizontalFit = engine::FitMode::PreferredSize;
        fitter->verticalFit = engine::FitMode::PreferredSize;
        auto* grid = holder->AddComponent<engine::GridLayoutGroup>();
        // One row for horizontal scrolling; the other directions, None included, get one column.
        grid->constraint =
            horizontal() ? engine::GridConstraint::FixedRowCount : engine::GridConstraint::FixedColumnCount;
        grid->constraintCount = 1;
        contentGridLayoutGroup = grid;
        for (auto& page : PagesList)
            if (page)
                page->transform().SetParent(&holder->transform(), false);
        // Collected first, since reparenting changes the child list being walked; detaching also
        // takes them out of the grid before FitToView rebuilds it.
        std::vector<engine::SceneObject*> others;
        for (auto& child : holder->children()) {
            bool isPage = std::any_of(
                PagesList.begin(), PagesList.end(),
                [&](const engine::Ref<engine::SceneObject>& p) { return p.get() == child.get(); });
            if (!isPage)
                others.push_back(child.get());
        }
        for (auto* other : others) {
            other->transform().SetParent(nullptr, false);
            engine::Destroy(other);
        }
    }
    FitToView();
}

// Gives each page a cell the size of the view and sets the drag threshold to half of it: a
// horizontal view 800 wide needs a drag of 400. Recording the size lets Update refit only when the
// view changes.
void ZAVPageViewController::FitToView() {
    engine::Vec2 size = viewSize();
    m_fittedSize = size;
    m_SlideSuccessRange = (horizontal() ? size.x : size.y) / 2;
    if (auto* grid = contentGridLayoutGroup.get()) {
        grid->cellSize = size;
        grid->SetDirty();
        if (auto* content = PageContent.get())
            engine::LayoutSystem::ForceRebuild(*content);
    }
}

void ZAVPageViewController::Update() {
    if (viewSize() != m_fittedSize)
        FitToView();
    if (m_IsDrag || PagesList.empty())
        return;
    if (auto* content = PageContent.get())
        content->transform().SetLocalPosition(horizontal() ? engine::Vec3{m_targetPosition, 0, 0}
                                                           : engine::Vec3{0, m_targetPosition, 0});
    // One placement per drag: the flag goes back to true, so later frames leave the content alone
    // until OnEndDrag clears it again.
    m_IsDrag = true;
    if (PageViewControllerMoveToPage)
        PageViewControllerMoveToPage(m_SelectPageIndex);
}

float ZAVPageViewController::PointerCoordinate(const engine::PointerEvent& e) const {
    return horizontal() ? e.position.x : e.position.y;
}

// Counts the active pages before the index, so with an 800-wide view and all pages on, page 2
// stands at -1600, and at -800 when page 0 is off. Vertical positions are positive, as the content
// moves up to show later pages.
float ZAVPageViewController::PositionOfPage(int index) const {
    int place = 0;
    for (int i = 0; i < index && i < static_cast<int>(PagesList.size()); ++i)
        if (PagesList[static_cast<size_t>(i)] && PagesList[static_cast<size_t>(i)]->activeSelf())
            ++place;
    engine::Vec2 size = viewSize();
    return horizontal() ? -(size.x * static_cast<float>(place)) : size.y * static_cast<float>(place);
}

void ZAVPageViewController::OnBeginDrag(const engine::PointerEvent& e) {
    // A page chosen by its tab shows alone; to drag to its neighbours they come back, each in its
    // place, with the content where it shows the chosen page.
    bool alone = std::any_of(PagesList.begin(), PagesList.end(),
                             [](const engine::Ref<engine::SceneObject>& p) { return p && !p->activeSelf(); });
    if (alone) {
        for (auto& page : PagesList)
            if (page)
                page->SetActive(true);
        if (auto* content = PageContent.get()) {
            engine::LayoutSystem::ForceRebuild(*content);
            float at = PositionOfPage(m_SelectPageIndex);
            content->transform().SetLocalPosition(horizontal() ? engine::Vec3{at, 0, 0}
                                                               : engine::Vec3{0, at, 0});
        }
    }
    m_IsDrag = true;
    m_startMovePosition = PointerCoordinate(e);
}

void ZAVPageViewController::OnDrag(const engine::PointerEvent& e) {
    if (!horizontal() || !PageViewControllerOnDragDelegate)
        return;
    float x = e.position.x;
    float width = viewSize().x;
    if (width <= 0 || x == m_startMovePosition)
        return;
    bool right = x > m_startMovePosition;
    float distance = right ? x - m_startMovePosition : m_startMovePosition - x;
    // Half the share of the width covered: 200 dragged in an 800-wide view gives 200 / 1600 =
    // 0.125. ZAVSegmentViewController::IndicatorOnDragAdjust takes the same pair of values.
    PageViewControllerOnDragDelegate(distance / (2 * width),
                                     right ? PositionDirection::Right : PositionDirection::Left);
}

void ZAVPageViewController::OnEndDrag(const engine::PointerEvent& e) {
    // Lets the next Update place the content and report the page, even when the drag was too short
    // to change the index.
    m_IsDrag = false;
    m_endMovePosition = PointerCoordinate(e);
    float moved = m_endMovePosition - m_startMovePosition;
    if (horizontal()) {
        if (moved >= m_SlideSuccessRange)
            Move(PositionDirection::Right);
        else if (-moved >= m_SlideSuccessRange)
            Move(PositionDirection::Left);
    } else if (PageScrollDirection == ScrollDirection::Vertical) {
        if (moved >= m_SlideSuccessRange)
            Move(PositionDirection::Up);
        else if (-moved >= m_SlideSuccessRange)
            Move(PositionDirection::Down);
    }
    if (PageViewControllerOnEndDragDelegate)
        PageViewControllerOnEndDragDelegate();
}

// Dragging left or up brings in the following page, so those directions raise the index. It stops
// at both ends: of 4 pages, index 3 stays 3 on Left and 0 stays 0 on Right.
void ZAVPageViewController::Move(PositionDirection direction) {
    bool next = direction == PositionDirection::Up || direction == PositionDirection::Left;
    int last = std::max(m_PagesCount - 1, 0);
    m_SelectPageIndex = next ? std::min(m_SelectPageIndex + 1, last) : std::max(m_SelectPageIndex - 1, 0);
    m_targetPosition = PositionOfPage(m_SelectPageIndex);
}

// An index outside PagesList is ignored: nothing changes and SwitchTabSuccess is not called.
// Otherwise the listener gets the index as text, such as "2".
void ZAVPageViewController::MovePageWithIndex(int index) {
    if (index < 0 || index >= static_cast<int>(PagesList.size()))
        return;
    for (size_t i = 0; i < PagesList.size(); ++i)
        if (auto* page = PagesList[i].get())
            page->SetActive(static_cast<int>(i) == index);
    // Later drags start from the page shown, which now stands alone at the content's start.
    m_SelectPageIndex = index;
    m_targetPosition = PositionOfPage(index);
    if (auto* content = PageContent.get()) {
        engine::LayoutSystem::ForceRebuild(*content);
        content->transform().SetLocalPosition({0, 0, content->transform().localPosition().z});
    }
    if (SwitchTabSuccess)
        SwitchTabSuccess(std::to_string(index));
}

} // namespace vr

// Pages side by side in a scroll view that snaps to the next or previous page once a drag passes
// half the view, and tells its listeners which page it settled on.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace engine {
class GridLayoutGroup;
class ScrollRect;
} // namespace engine

namespace vr {

class ZAVPageViewController final : public engine::Component,
                                    public engine::BeginDragHandler,
                                    public engine::DragHandler,
                                    public engine::EndDragHandler {
public:
    enum class ScrollDirection { None = 0, Horizontal = 1, Vertical = 2 };
    enum class PositionDirection { Up = 0, Down = 1, Left = 2, Right = 3 };
    using MoveToPageDelegate = engine::Delegate<void(int index)>;
    using PageViewControllerOnDrag = engine::Delegate<void(float ratio, PositionDirection direction)>;
    using PageViewControllerOnEndDrag = engine::Delegate<void()>;

    // Shows only that page (the others are switched off) and tells SwitchTabSuccess.
    void MovePageWithIndex(int index);

    engine::Ref<engine::ScrollRect> m_PageViewControllerScrollRect;
    engine::Ref<engine::RectTransform> m_PageViewControllerRectTransform;
    int m_PagesCount{0};
    float m_PagesScrollSpeed{2};
    float m_targetPosition{0};
    engine::Delegate<void(std::string index)> SwitchTabSuccess;
    bool m_IsDrag{true};
    int m_SelectPageIndex{0};
    float m_SlideSuccessRange{0};
    float m_startMovePosition{0};
    float m_endMovePosition{0};
    engine::Ref<engine::GridLayoutGroup> contentGridLayoutGroup;
    engine::Ref<engine::RectTransform> PageContent;
    engine::Ref<engine::RectTransform> PageViewPort;
    std::vector<engine::Ref<engine::SceneObject>> PagesList;
    ScrollDirection PageScrollDirection{ScrollDirection::None};
    MoveToPageDelegate PageViewControllerMoveToPage;
    PageViewControllerOnDrag PageViewControllerOnDragDelegate;
    PageViewControllerOnEndDrag PageViewControllerOnEndDragDelegate;

    void Awake() override;
    void Update() override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVPageViewController>& b) {
        b.Field("m_PagesScrollSpeed", &ZAVPageViewController::m_PagesScrollSpeed)
            .Field("PageContent", &ZAVPageViewController::PageContent)
            .Field("PageViewPort", &ZAVPageViewController::PageViewPort)
            .Field("PagesList", &ZAVPageViewController::PagesList)
            .Field("PageScrollDirection", &ZAVPageViewController::PageScrollDirection);
    }

private:
    bool horizontal() const { return PageScrollDirection == ScrollDirection::Horizontal; }
    engine::Vec2 viewSize() const;
    void FitToView();
    float PointerCoordinate(const engine::PointerEvent& e) const;
    // Where the content stands to show a page: pages switched off take no place in the row.
    float PositionOfPage(int index) const;
    void Move(PositionDirection direction);

    engine::Vec2 m_fittedSize;
};

} // namespace vr

// A horizontally scrolling strip of tabs made from title texts, with an indicator bar under the
// selected tab that stretches towards the neighbour while a page is dragged.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/RectTransform.h"
#include "widgets/ZAVPageViewController.h"

#include <string>
#include <vector>

namespace engine {
class ScrollRect;
class ToggleGroup;
} // namespace engine

namespace vr {

class ZAVSegmentViewController final : public engine::Component {
public:
    using SwitchoverTab = engine::Delegate<void(int index)>;
    static constexpr const char* RESOURCES_KITFORM_SEGMENT_TAB = "Kitforms/Segment Tab";

    const std::vector<std::string>& SegmentTitleLists() const { return segmentTitleLists; }
    // Rebuilds the tabs when they exist already, keeping the selected index.
    void SetSegmentTitleLists(std::vector<std::string> titles);
    void OnClickSegmentTab(int index, bool notify);
    int GetCurrentSelectIndex() const { return m_SelectTabIndex; }
    // Selects a tab for a change that came from elsewhere (the page view, a restored tab): no switch
    // callback, and the tab's toggle follows so a later click on any tab is a change.
    void SelectTabWithoutNotify(int index);
    void IndicatorOnDragAdjust(float ratio, ZAVPageViewController::PositionDirection direction);
    void IndicatorOnEndDragAdjust();

    engine::Ref<engine::ScrollRect> m_SegmentViewScrollRect;
    engine::Ref<engine::RectTransform> m_SegmentViewControllerRectTransform;
    bool m_IsAdjustingIndicator{true};
    bool m_IsAdjustSegmentView{true};
    std::vector<engine::Ref<engine::SceneObject>> m_SegmentTabsLists;
    int m_SelectTabIndex{0};
    engine::Ref<engine::RectTransform> m_TabsContent;
    engine::Ref<engine::RectTransform> m_IndicatorContent;
    engine::Ref<engine::ToggleGroup> m_ContentToggleGroup;
    engine::Ref<engine::RectTransform> SegmentContent;
    engine::Ref<engine::RectTransform> SegmentViewport;
    std::vector<std::string> segmentTitleLists;
    int LeftAndRightTextPadding{10};
    int TopAndBottomTextPadding{10};
    int SelectTabFontSize{24};
    int NoSelectTabFontSize{20};
    engine::Color SelectTabColor{0, 0, 0, 1};
    engine::Color NoSelectTabColor{0.5f, 0.5f, 0.5f, 1};
    SwitchoverTab SegmentViewControllerSwitchoverTab;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVSegmentViewController>& b) {
        b.Field("SegmentContent", &ZAVSegmentViewController::SegmentContent)
            .Field("SegmentViewport", &ZAVSegmentViewController::SegmentViewport)
            .Field("segmentTitleLists", &ZAVSegmentViewController::segmentTitleLists)
            .Field("LeftAndRightTextPadding", &ZAVSegmentViewController::LeftAndRightTextPadding)
            .Field("TopAndBottomTextPadding", &ZAVSegmentViewController::TopAndBottomTextPadding)
            .Field("SelectTabFontSize", &ZAVSegmentViewController::SelectTabFontSize)
            .Field("NoSelectTabFontSize", &ZAVSegmentViewController::NoSelectTabFontSize)
            .Field("SelectTabColor", &ZAVSegmentViewController::SelectTabColor)
            .Field("NoSelectTabColor", &ZAVSegmentViewController::NoSelectTabColor);
    }

private:
    void BuildTabs();
    void RemoveTabs();
    void RefreshLooks(int selected);
    // Puts that tab's toggle on (and the others off) without telling anyone.
    void SyncToggle(int index);
    engine::RectTransform* Bar() const;
    engine::RectTransform* Tab(int index) const;
    // The width of a tab's label (its first child).
    float LabelWidth(int index) const;

    bool m_started{false};
};

} // namespace vr

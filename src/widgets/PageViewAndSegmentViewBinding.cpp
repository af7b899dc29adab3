#include "widgets/PageViewAndSegmentViewBinding.h"

#include "widgets/ZAVPageViewController.h"
#include "widgets/ZAVSegmentViewController.h"

namespace vr {

ENGINE_COMPONENT(PageViewAndSegmentViewBinding)

void PageViewAndSegmentViewBinding::Awake() {
    if (auto* holder = PageViewController.get())
        m_ZAVPageViewController = holder->GetComponent<ZAVPageViewController>();
    if (auto* holder = SegmentViewController.get())
        m_ZAVSegmentViewController = holder->GetComponentInChildren<ZAVSegmentViewController>(true);
    if (auto* pages = m_ZAVPageViewController.get()) {
        pages->PageViewControllerMoveToPage = {this, [this](int index) {
                                                   if (auto* strip = m_ZAVSegmentViewController.get())
                                                       strip->SelectTabWithoutNotify(index);
                                               }};
        pages->PageViewControllerOnDragDelegate = {
            this, [this](float ratio, ZAVPageViewController::PositionDirection direction) {
                if (auto* strip = m_ZAVSegmentViewController.get())
                    strip->IndicatorOnDragAdjust(ratio, direction);
            }};
        pages->PageViewControllerOnEndDragDelegate = {this, [this] {
                                                          if (auto* strip = m_ZAVSegmentViewController.get())
                                                              strip->IndicatorOnEndDragAdjust();
                                                      }};
    }
    if (auto* strip = m_ZAVSegmentViewController.get())
        strip->SegmentViewControllerSwitchoverTab = {this, [this](int index) {
                                                         if (auto* pages = m_ZAVPageViewController.get())
                                                             pages->MovePageWithIndex(index);
                                                     }};
}

void PageViewAndSegmentViewBinding::OnDisable() {
    if (auto* strip = m_ZAVSegmentViewController.get())
        CurrentIndex = strip->GetCurrentSelectIndex();
}

void PageViewAndSegmentViewBinding::OnEnable() {
    isFix = true;
}

void PageViewAndSegmentViewBinding::Update() {
    auto* strip = m_ZAVSegmentViewController.get();
    if (!isFix || !strip)
        return;
    if (strip->GetCurrentSelectIndex() != CurrentIndex)
        JumpLastIndexTab();
    // Only the first frame after showing restores: watching longer would undo the user's own first
    // switch to another tab.
    isFix = false;
}

void PageViewAndSegmentViewBinding::JumpLastIndexTab() {
    auto* strip = m_ZAVSegmentViewController.get();
    if (!strip)
        return;
    if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(strip->SegmentTitleLists().size()))
        CurrentIndex = 0;
    if (auto* pages = m_ZAVPageViewController.get())
        pages->MovePageWithIndex(CurrentIndex);
    strip->SelectTabWithoutNotify(CurrentIndex);
}

} // namespace vr

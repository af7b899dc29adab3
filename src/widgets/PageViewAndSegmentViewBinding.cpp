/*
 * Wires a page view and a tab strip to each other through callbacks set in Awake, so a switch on
 * one side moves the other. Separately, OnDisable stores the strip's index, OnEnable arms isFix,
 * and Update puts the stored tab back once the strip shows a different one. A switch reported by
 * either side disarms isFix first, so the restore cannot override it.
 */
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
        // The strip is set without notifying, so that a page move does not come back as a tab
        // switch.
        pages->PageViewControllerMoveToPage = {this, [this](int index) {
                                                   UserSwitched();
                                                   if (auto* strip = m_ZAVSegmentViewController.get())
                                                       strip->SelectTabWithoutNotify(index);
                                               }};
        // Drag callbacks only adjust the strip's indicator; they leave isFix and the selected tab
        // alone.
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
                                                         UserSwitched();
                                                         if (auto* pages = m_ZAVPageViewController.get())
                                                             pages->MovePageWithIndex(index);
                                                     }};
}

void PageViewAndSegmentViewBinding::OnDisable() {
    // Without a strip, the index remembered earlier stays.
    if (auto* strip = m_ZAVSegmentViewController.get())
        CurrentIndex = strip->GetCurrentSelectIndex();
}

void PageViewAndSegmentViewBinding::OnEnable() {
    isFix = true;
}

void PageViewAndSegmentViewBinding::Update() {
    auto* strip = m_ZAVSegmentViewController.get();
    // With no strip the restore stays armed and is tried again on the next update.
    if (!isFix || !strip)
        return;
    // The remembered tab is restored once the strip shows another one; until then it is watched.
    if (strip->GetCurrentSelectIndex() != CurrentIndex) {
        // Left on tab 2 and shown again on tab 0, the strip is moved back to 2; if it still shows
        // 2, isFix stays set and the check goes on.
        JumpLastIndexTab();
        isFix = false;
    }
}

// The user's own switch is the choice from now on: the remembered tab must not undo it.
void PageViewAndSegmentViewBinding::UserSwitched() {
    isFix = false;
}

void PageViewAndSegmentViewBinding::JumpLastIndexTab() {
    auto* strip = m_ZAVSegmentViewController.get();
    if (!strip)
        return;
    // The strip may have fewer tabs than when the index was stored: index 3 with three titles
    // falls back to 0.
    if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(strip->SegmentTitleLists().size()))
        CurrentIndex = 0;
    if (auto* pages = m_ZAVPageViewController.get())
        pages->MovePageWithIndex(CurrentIndex);
    strip->SelectTabWithoutNotify(CurrentIndex);
}

} // namespace vr

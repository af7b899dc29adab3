/*
 * Keeps four things in step with currentIndex: the active page, the label colours, the bar's
 * position and the handler's notice. Buttons and pages are paired by their place in the two lists.
 * Clicks and jumps share OnClickSegment, which slides the bar, while enabling goes back to the
 * first page, moves the bar at once and does not call the handler.
 */
#include "widgets/VESKPageViewController.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vr {

ENGINE_COMPONENT(VESKPageViewController)

void VESKPageViewController::Awake() {
    if (SegmentLists.size() != PageLists.size())
        engine::Log::Error("请检查 Segment和Page的数量是否一致");
}

void VESKPageViewController::OnEnable() {
    if (SegmentLists.empty() || PageLists.empty())
        return;
    ShowPage(0);
    if (currentIndex != 0) {
        // Shown again on the first page: the choice, the labels and the bar go there too, or the page
        // chosen before could not be chosen again.
        currentIndex = 0;
        LightLabels(0);
        if (auto* bar = engine::RectTransform::Of(SliderBar.get())) {
            // A slide still running from an earlier click would otherwise go on moving the bar
            // away from the first button.
            engine::Tweens::Kill(bar);
            bar->SetAnchoredPosition({ButtonX(0), bar->anchoredPosition().y});
        }
    }
}

void VESKPageViewController::Start() {
    for (size_t i = 0; i < SegmentLists.size(); ++i)
        if (auto* button = SegmentLists[i].get()) {
            // A copy for each button, captured by value, since the click comes long after the loop
            // has ended.
            int index = static_cast<int>(i);
            button->onClick.Add(this, [this, index] { OnClickSegment(index); });
        }
}

// Hides every page before showing one, so an index out of range or an empty entry leaves no page
// visible.
void VESKPageViewController::ShowPage(int index) {
    for (auto& page : PageLists)
        if (page)
            page->SetActive(false);
    if (index >= 0 && index < static_cast<int>(PageLists.size()) && PageLists[static_cast<size_t>(index)])
        PageLists[static_cast<size_t>(index)]->SetActive(true);
}

void VESKPageViewController::LightLabels(int index) {
    for (size_t i = 0; i < SegmentLists.size(); ++i)
        if (auto* button = SegmentLists[i].get())
            if (auto* label = button->GetComponentInChildren<engine::Text>(true))
                label->color =
                    static_cast<int>(i) == index ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0.6f};
}

// The bar's target is the button's own anchored x, or 0 when the index, the button or its
// rectangle is missing.
float VESKPageViewController::ButtonX(int index) const {
    auto* button = index >= 0 && index < static_cast<int>(SegmentLists.size())
                       ? SegmentLists[static_cast<size_t>(index)].get()
                       : nullptr;
    auto* rt = button ? engine::RectTransform::Of(button->sceneObject()) : nullptr;
    return rt ? rt->anchoredPosition().x : 0;
}

void VESKPageViewController::OnClickSegment(int index) {
    // A click on the current page is ignored, so the handler is not called again. The bound is the
    // number of pages: with 4 buttons and 3 pages, the fourth button does nothing.
    if (index == currentIndex || index < 0 || index >= static_cast<int>(PageLists.size()))
        return;
    LightLabels(index);
    ShowPage(index);
    // Set before the handler runs, so GetCurrentIndex already gives the new page there.
    currentIndex = index;
    if (auto* bar = engine::RectTransform::Of(SliderBar.get())) {
        // Without this, two quick clicks would leave two slides writing the bar's x at once.
        engine::Tweens::Kill(bar);
        // The slide's callbacks hold this reference instead of the raw pointer and check it at
        // each use, as the bar may be gone before the 0.5 s are over.
        engine::Ref<engine::RectTransform> target(bar);
        engine::Tweens::Value<float>(
            bar, [target] { return target ? target->anchoredPosition().x : 0.0f; },
            [target](float x) {
                if (target)
                    target->SetAnchoredPosition({x, target->anchoredPosition().y});
            },
            ButtonX(index), 0.5);
    }
    // Called without waiting for the slide to end.
    if (SwitchSuccessHandler)
        SwitchSuccessHandler(index);
}

} // namespace vr

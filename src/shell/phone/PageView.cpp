/*
 * Runs a horizontal scroll view as a pager. Init turns the content's child count into one
 * normalized scroll position per page. SetIndexMove and OnEndDrag pick a target position and
 * restart the clock, and Update then eases the view towards it until the move ends, while pageTo
 * jumps there without easing. Changes of the current page go through SetCurrent, which informs
 * OnPageChanged. Before Init has run, drags, jumps and Update do nothing.
 */
#include "shell/phone/PageView.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shell/phone/HomeFacade.h"
#include "widgets/images/NetTexture.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(PageView)
ENGINE_COMPONENT(ActivityItem)

void PageView::Describe(engine::TypeBuilder<PageView>& b) {
    b.Field("sensitivity", &PageView::sensitivity).Field("smooting", &PageView::smooting);
}

void PageView::Start() {
    // a pager whose pages come with its template stands ready at once; banners built later call Init again
    auto* scroll = sceneObject()->GetComponent<engine::ScrollRect>();
    if (!isInit && scroll && scroll->content && scroll->content->sceneObject()->transform().childCount() > 0)
        Init();
    // The index starts at -1, so three pages left alone show page 0 at 1 s, page 1 at 7 s, page 2
    // at 13 s and jump back to page 0 at 19 s.
    InvokeRepeating(
        "AutoNext", [this] { AutoNext(); }, kFirstStep, kStepEvery);
}

float PageView::Position() const {
    return rect ? rect->horizontalNormalizedPosition() : 0;
}

// Selecting the current page again is silent. The index is stored before the callback runs, so a
// listener already reads the new page.
void PageView::SetCurrent(int index) {
    if (index == currentPageIndex)
        return;
    currentPageIndex = index;
    if (OnPageChanged)
        OnPageChanged(index);
}

void PageView::Init() {
    rect = sceneObject()->GetComponent<engine::ScrollRect>();
    posList.clear();
    size_t n = rect && rect->content ? rect->content->sceneObject()->transform().childCount() : 0;
    // Three pages give 0, 0.5 and 1. A single page is set to 0 directly, as i / (n - 1) would
    // divide zero by zero.
    for (size_t i = 0; i < n; ++i)
        posList.push_back(n == 1 ? 0.f : float(i) / float(n - 1));
    isInit = true;
}

void PageView::Update() {
    if (!isInit || isDrag || stopMove || !rect)
        return;
    startTime += float(engine::Time::deltaTime());
    // With smooting at 4, t reaches 1 after 0.25 s. The position is read afresh each frame, so t
    // is a growing share of the distance still left.
    float t = startTime * smooting;
    float p = Position();
    rect->SetHorizontalNormalizedPosition(std::clamp(p + (targethorizontal - p) * t, 0.f, 1.f));
    if (t >= 1)
        stopMove = true;
}

void PageView::AutoNext() {
    if (currentPageIndex + 1 < int(posList.size()))
        SetIndexMove(currentPageIndex + 1);
    else
        pageTo(0);
}

void PageView::SetIndexMove(int index) {
    if (posList.empty())
        return;
    if (index < 0)
        index = int(posList.size()) - 1;
    if (index >= int(posList.size()))
        index = 0;
    if (isInit)
        SetCurrent(index);
    targethorizontal = posList[size_t(index)];
    startTime = 0;
    stopMove = false;
}

void PageView::pageTo(int index) {
    if (!isInit)
        return;
    if (index < 0 || index >= int(posList.size())) {
        engine::Log::Warning("页码不存在");
        return;
    }
    if (rect)
        rect->SetHorizontalNormalizedPosition(posList[size_t(index)]);
    SetCurrent(index);
}

void PageView::SetPageIndex(int index) {
    if (isInit)
        SetCurrent(index);
}

void PageView::OnBeginDrag(const engine::PointerEvent&) {
    if (!isInit)
        return;
    isDrag = true;
    startDragHorizontal = Position();
}

void PageView::OnEndDrag(const engine::PointerEvent&) {
    if (!isInit || posList.empty())
        return;
    float p = Position();
    // Sensitivity carries the drag further in its own direction before the nearest page is sought.
    // With five pages, a drag from 0.25 to 0.35 stays on page 1 at sensitivity 0, but at 1 it
    // counts as 0.45 and lands on page 2.
    float r = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.f, 1.f);
    size_t nearest = 0;
    for (size_t i = 1; i < posList.size(); ++i)
        if (std::fabs(posList[i] - r) < std::fabs(posList[nearest] - r))
            nearest = i;
    SetCurrent(int(nearest));
    targethorizontal = posList[nearest];
    isDrag = false;
    startTime = 0;
    stopMove = false;
}

void ActivityItem::Describe(engine::TypeBuilder<ActivityItem>& b) {
    b.Field("image", &ActivityItem::image).Field("button", &ActivityItem::button);
}

void ActivityItem::Awake() {
    if (button)
        button->onClick.Add(this, [this] {
            // The address is read at the press, so it may be filled in after Awake.
            if (HomeFacade::IsWebAddress(content_url))
                engine::Application::OpenURL(content_url);
        });
}

void ActivityItem::OnInit() {
    if (image && !image_url.empty())
        NetTexture::Create(image.get(), image_url);
}

} // namespace vr

/*
 * Turns pointer moves, presses, scrolls and submits into handler calls on scene objects. The
 * target comes from a raycast through the canvases or, in the On variants, is the object given;
 * both ways then share Move, Press and Release, which keep one Pointer record per id. Press stores
 * the press and drag targets, Move starts and feeds the drag, and Release uses the targets and
 * clears them, so a pointer's calls must come as down, moves, up. Selection is kept apart from the
 * pointers, in m_selected.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(EventSystem)

namespace {
// Shared by all event systems, in the order they were enabled; the last live entry is the current
// one.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Visits a parent's graphics before its children's. depth is passed by reference and runs on
// across siblings and canvases, so a graphic visited later has a higher number. An overriding
// canvas changes the order for its whole subtree.
void CollectHits(SceneObject& o, int order, int& depth, Vec2 p, std::vector<RaycastHit>& out) {
    if (!o.activeInHierarchy())
        return;
    if (auto* c = o.GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->overrideSorting)
        order = c->sortingOrder;
    for (auto* g : o.GetComponents<Graphic>()) {
        // Counted before the checks, so a graphic's depth depends on its place in the tree and not
        // on which others can be hit.
        int d = depth++;
        if (!g->isActiveAndEnabled() || !g->raycastTarget)
            continue;
        if (!CanvasGroup::AllowsRaycasts(o) || !Mask::PassesMasks(o, p) || !g->HitsScreenPoint(p))
            continue;
        out.push_back({&o, g, order, d, p});
    }
    for (auto& child : o.children())
        CollectHits(*child, order, depth, p, out);
}
} // namespace

EventSystem* EventSystem::current() {
    auto& all = Enabled();
    std::erase_if(all, [](const Ref<EventSystem>& r) { return !r; });
    return all.empty() ? nullptr : all.back().get();
}

void EventSystem::OnEnable() {
    auto& all = Enabled();
    // Taking out its own entry first avoids duplicates and moves a re-enabled system to the end,
    // making it current again.
    std::erase_if(all, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    all.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    // Objects still hovered get their exit event here, before the records that name them are
    // cleared.
    for (auto& [id, p] : m_pointers)
        UpdateHover(p, nullptr);
    m_pointers.clear();
}

void EventSystem::Start() {
    if (firstSelected && !m_selected)
        SetSelected(firstSelected.get());
}

void EventSystem::Update() {
    if (auto* s = m_selected.get()) {
        UiEvent e;
        e.eventSystem = this;
        Execute<UpdateSelectedHandler>(s, [&](UpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

// While handlers run, m_selecting makes nested calls return at once, so a selection made inside
// OnDeselect or OnSelect is ignored. The old object hears OnDeselect while it is still the
// selected one.
void EventSystem::SetSelected(SceneObject* object) {
    if (m_selecting || m_selected.get() == object)
        return;
    m_selecting = true;
    UiEvent e;
    e.eventSystem = this;
    Execute<DeselectHandler>(m_selected.get(), [&](DeselectHandler& h) { h.OnDeselect(e); });
    m_selected = object;
    Execute<SelectHandler>(object, [&](SelectHandler& h) { h.OnSelect(e); });
    m_selecting = false;
}

void EventSystem::Submit() {
    UiEvent e;
    e.eventSystem = this;
    ExecuteHierarchy<SubmitHandler>(m_selected.get(), [&](SubmitHandler& h) { h.OnSubmit(e); });
}

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastHit> hits;
    int depth = 0;
    for (auto* c : SceneObject::FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            CollectHits(*c->sceneObject(), c->sortingOrder, depth, screen, hits);
    // Front to back: higher sorting order first, then greater depth. Order 1 at depth 2 comes
    // before order 0 at depth 5, which comes before order 0 at depth 3.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
    });
    return hits;
}

SceneObject* EventSystem::TopmostAt(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().object.get();
}

RaycastHit EventSystem::HitAt(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    if (hits.empty())
        return {nullptr, nullptr, 0, 0, screen};
    return hits.front();
}

// Skips the raycast, so masks, groups and covering graphics have no say. The position is the
// rectangle's centre, or zero for an object without one.
RaycastHit EventSystem::ForcedHit(SceneObject& object) const {
    auto* rt = RectTransform::Of(&object);
    Vec2 at = rt ? rt->screenCenter() : Vec2{};
    return {&object, object.GetComponent<Graphic>(), 0, 0, at};
}

EventSystem::Pointer& EventSystem::PointerState(int id) {
    auto& p = m_pointers[id];
    p.data.pointerId = id;
    p.data.eventSystem = this;
    return p;
}

// The hovered chain is the object and all its ancestors. Moving from child B to child C of the
// same parent sends exit to B and enter to C, while the parent hears nothing.
void EventSystem::UpdateHover(Pointer& p, SceneObject* enter) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = enter; o; o = o->parent())
        chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<SceneObject>>& v, const Ref<SceneObject>& r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    // The new chain is stored before any handler runs, and both lists hold Refs, so objects
    // destroyed by an earlier handler are passed over.
    auto old = std::exchange(p.hovered, chain);
    p.data.pointerEnter = enter;
    for (auto& o : old)
        if (o && !contains(chain, o))
            Execute<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto& o : chain)
        if (o && !contains(old, o))
            Execute<PointerEnterHandler>(o.get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Move(Pointer& p, Vec2 screen, const RaycastHit& hit) {
    PointerEvent& d = p.data;
    // Must come before position is overwritten, since it needs the previous one.
    d.delta = screen - d.position;
    d.position = screen;
    d.currentRaycast = hit;
    if (p.hovered.empty() || p.hovered.front() != hit.object)
        UpdateHover(p, hit.object.get());
    if (!p.pressed || !d.pointerDrag)
        return;
    // Measured from the press position, not the last move: with a threshold of 10, two moves of 6
    // the same way start the drag on the second, at 12. Once started, it goes on even if the
    // pointer comes back.
    if (!d.dragging && (screen - d.pressPosition).Length() >= dragThreshold) {
        Execute<BeginDragHandler>(d.pointerDrag.get(), [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging)
        return;
    // A drag taken over by another object (a list under a button) cancels the press.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        Execute<PointerUpHandler>(d.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Execute<DragHandler>(d.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(d); });
}

// Moves first, so handlers see the current position and hover. That move's delta is then zeroed
// for the press itself.
void EventSystem::Press(Pointer& p, Vec2 screen, const RaycastHit& hit, PointerButton button) {
    Move(p, screen, hit);
    PointerEvent& d = p.data;
    d.button = button;
    d.used = false;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.pressPosition = screen;
    d.pressRaycast = hit;
    SceneObject* target = hit.object.get();
    // Pressing anything but the selected object clears the selection. This comes before
    // OnPointerDown, so a handler that selects its own object there is not undone.
    if (FindHandler<SelectHandler>(target) != m_selected.get())
        SetSelected(nullptr);
    SceneObject* pressed =
        ExecuteHierarchy<PointerDownHandler>(target, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not pointer-down can still be pressed, and so clicked.
    if (!pressed)
        pressed = FindHandler<PointerClickHandler>(target);
    double now = Time::unscaledTime();
    // Each press restarts the window: with multiClickTime 0.3, presses on one object at 0, 0.2 and
    // 0.4 count 1, 2 and 3. Unscaled time keeps this independent of the time scale.
    if (pressed && p.lastPress == pressed && now - p.lastPressTime < multiClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    p.lastPress = pressed;
    p.lastPressTime = now;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = target;
    d.pointerDrag = FindHandler<DragHandler>(target);
    p.pressed = true;
}

void EventSystem::Release(Pointer& p, Vec2 screen, const RaycastHit& hit, PointerButton button) {
    Move(p, screen, hit);
    PointerEvent& d = p.data;
    d.button = button;
    Execute<PointerUpHandler>(d.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    SceneObject* clickTarget = FindHandler<PointerClickHandler>(hit.object.get());
    // A click needs the release to land on the same click handler that was pressed, and a press
    // not cancelled by a drag. Pointer-up comes before the click, and end-drag after it.
    if (d.pointerPress && d.pointerPress == clickTarget && d.eligibleForClick)
        Execute<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.pointerDrag && d.dragging)
        Execute<EndDragHandler>(d.pointerDrag.get(), [&](EndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared only now, because the handlers above receive this same event data.
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    p.pressed = false;
}

void EventSystem::PointerMove(Vec2 screen, int pointerId) {
    Move(PointerState(pointerId), screen, HitAt(screen));
}

void EventSystem::PointerDown(Vec2 screen, PointerButton button, int pointerId) {
    Press(PointerState(pointerId), screen, HitAt(screen), button);
}

void EventSystem::PointerUp(Vec2 screen, PointerButton button, int pointerId) {
    Release(PointerState(pointerId), screen, HitAt(screen), button);
}

void EventSystem::Click(Vec2 screen, PointerButton button) {
    PointerDown(screen, button);
    PointerUp(screen, button);
}

void EventSystem::Drag(Vec2 from, Vec2 to, int steps) {
    PointerDown(from);
    // At least one step, which also avoids dividing by zero. From 0 to 100 in 4 steps the pointer
    // visits 25, 50, 75 and 100.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    PointerUp(to);
}

void EventSystem::Scroll(Vec2 screen, Vec2 delta) {
    Pointer& p = PointerState(0);
    Move(p, screen, HitAt(screen));
    p.data.scrollDelta = delta;
    ExecuteHierarchy<ScrollHandler>(p.data.currentRaycast.object.get(),
                                    [&](ScrollHandler& h) { h.OnScroll(p.data); });
    // Reset so that later events of this pointer don't carry an old scroll amount.
    p.data.scrollDelta = {};
}

void EventSystem::PointerDownOn(SceneObject& object, PointerButton button) {
    RaycastHit hit = ForcedHit(object);
    Press(PointerState(0), hit.screenPosition, hit, button);
}

void EventSystem::PointerUpOn(SceneObject& object, PointerButton button) {
    RaycastHit hit = ForcedHit(object);
    Release(PointerState(0), hit.screenPosition, hit, button);
}

void EventSystem::ClickOn(SceneObject& object, PointerButton button) {
    Ref<SceneObject> alive(&object);
    PointerDownOn(object, button);
    // The press handlers may destroy the object, and the reference must not be used after that.
    if (alive)
        PointerUpOn(object, button);
}

void EventSystem::DragOn(SceneObject& object, Vec2 delta, int steps) {
    Ref<SceneObject> alive(&object);
    RaycastHit hit = ForcedHit(object);
    Pointer& p = PointerState(0);
    Vec2 from = hit.screenPosition;
    Press(p, from, hit, PointerButton::Left);
    steps = std::max(1, steps);
    // The hit keeps naming the same object while its position moves, so the drag stays on it even
    // beyond its rectangle. It stops early, without a release, if a handler destroys the object.
    for (int i = 1; i <= steps && alive; ++i) {
        hit.screenPosition = from + delta * (static_cast<float>(i) / steps);
        Move(p, hit.screenPosition, hit);
    }
    if (alive)
        Release(p, hit.screenPosition, hit, PointerButton::Left);
}

} // namespace engine

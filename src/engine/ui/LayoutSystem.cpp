#include "engine/ui/LayoutSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace {

// Every laid-out object has a rectangle, which is neither a source nor a controller (it is final), so
// the walks pass it over without a cast: on a list's rows that is half the components they look at.
static_assert(!std::is_base_of_v<LayoutSource, RectTransform> &&
              !std::is_base_of_v<LayoutController, RectTransform>);

// The live components of an object that are an I, in order. A pass asks this several times for each
// row, so it walks the components in place rather than making a list; by index and only over those
// there at the start, as a visited component may add others.
template <typename I, typename F> void ForLive(const SceneObject& o, F&& f) {
    const auto& all = o.components();
    for (size_t k = 0, n = all.size(); k < n && k < all.size(); ++k) {
        Component* c = all[k].get();
        if (&typeid(*c) == &typeid(RectTransform)) // another type_info object for it only costs the cast
            continue;
        if (c->isActiveAndEnabled() && !c->isDestroying())
            if (auto* i = ComponentCast<I>(c))
                f(*i);
    }
}

template <typename I> bool HasLive(const SceneObject& o) {
    bool any = false;
    ForLive<I>(o, [&](I&) { any = true; });
    return any;
}

bool HasChildController(const SceneObject& o) {
    bool any = false;
    ForLive<LayoutController>(o, [&](LayoutController& c) { any = any || c.controlsChildren(); });
    return any;
}

void ForSources(SceneObject& o, void (LayoutSource::*calculate)()) {
    ForLive<LayoutSource>(o, [&](LayoutSource& s) { (s.*calculate)(); });
}

// Own-size controllers (fitters) before child-placing ones, so a group lays out in its final size.
void RunControllers(SceneObject& o, bool horizontal) {
    bool any = false;
    ForLive<LayoutController>(o, [&](LayoutController& c) {
        any = true;
        if (!c.controlsChildren())
            horizontal ? c.SetLayoutHorizontal() : c.SetLayoutVertical();
    });
    if (!any)
        return; // nothing ran, so nothing can have added one (most objects laid out are leaves)
    ForLive<LayoutController>(o, [&](LayoutController& c) {
        if (c.controlsChildren())
            horizontal ? c.SetLayoutHorizontal() : c.SetLayoutVertical();
    });
}

// The highest-priority opinion among the sources; values below 0 are none.
struct Opinion {
    int best{INT_MIN};
    float value{0};
    void Take(float v, int priority) {
        if (v < 0)
            return;
        if (priority > best) {
            best = priority;
            value = v;
        } else if (priority == best) {
            value = std::max(value, v);
        }
    }
};

// The three opinions of a rectangle along an axis, in one walk over its sources (a layout group asks
// for all three of each child, twice a pass).
LayoutSystem::Sizes Opinions(const RectTransform& rect, Axis axis) {
    bool h = axis == Axis::Horizontal;
    Opinion min, preferred, flexible;
    ForLive<LayoutSource>(*rect.sceneObject(), [&](LayoutSource& s) {
        int p = s.layoutPriority();
        min.Take(h ? s.minWidth() : s.minHeight(), p);
        preferred.Take(h ? s.preferredWidth() : s.preferredHeight(), p);
        flexible.Take(h ? s.flexibleWidth() : s.flexibleHeight(), p);
    });
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

} // namespace

LayoutSystem::LayoutSystem() {
    Engine::Current().AddFrameHook(FramePhase::Layout, [this] { RebuildDirty(); });
}

RectTransform* LayoutSystem::LayoutRoot(RectTransform& rect) {
    RectTransform* root = HasLive<LayoutController>(*rect.sceneObject()) ? &rect : nullptr;
    for (SceneObject* p = rect.sceneObject()->parent(); p && HasChildController(*p); p = p->parent())
        if (auto* prt = RectTransform::Of(p))
            root = prt;
    return root;
}

void LayoutSystem::MarkForRebuild(RectTransform& rect) {
    if (!Engine::HasCurrent() || rect.isDestroying() || rect.sceneObject()->isDestroying())
        return;
    auto& self = Engine::Current().Service<LayoutSystem>();
    if (self.m_rebuilding)
        return;
    rect.m_laidOut.marked = true;
    RectTransform* root = LayoutRoot(rect);
    if (!root)
        return;
    // the way down from the root to the change
    for (SceneObject* o = rect.sceneObject(); o != root->sceneObject(); o = o->parent())
        if (auto* rt = RectTransform::Of(o->parent()))
            rt->m_laidOut.marked = true;
    for (auto& d : self.m_dirty)
        if (d.get() == root)
            return;
    self.m_dirty.emplace_back(root);
}

void LayoutSystem::MarkPlacementForRebuild(RectTransform& rect) {
    SceneObject* p = rect.isDestroying() ? nullptr : rect.sceneObject()->parent();
    if (!p || !HasChildController(*p))
        return;
    if (auto* prt = RectTransform::Of(p))
        MarkForRebuild(*prt);
}

void LayoutSystem::ForceRebuild(RectTransform& rect) {
    auto& self = Engine::Current().Service<LayoutSystem>();
    RectTransform* root = LayoutRoot(rect);
    self.Rebuild(root ? *root : rect, true);
}

void LayoutSystem::RebuildIfDirty(RectTransform& rect) {
    if (!Engine::HasCurrent())
        return;
    auto& self = Engine::Current().Service<LayoutSystem>();
    RectTransform* root = LayoutRoot(rect);
    auto it =
        std::find_if(self.m_dirty.begin(), self.m_dirty.end(), [&](auto& d) { return d.get() == root; });
    if (!root || it == self.m_dirty.end())
        return;
    self.m_dirty.erase(it);
    if (root->sceneObject()->activeInHierarchy())
        self.Rebuild(*root, false);
}

void LayoutSystem::RebuildDirty() {
    auto dirty = std::exchange(m_dirty, {});
    for (auto& d : dirty)
        if (d && d->sceneObject()->activeInHierarchy())
            Rebuild(*d, false);
}

void LayoutSystem::Rebuild(RectTransform& root, bool whole) {
    bool outer = !m_rebuilding;
    bool wasWhole = m_whole;
    m_rebuilding = true;
    m_whole = whole;
    if (outer)
        ++m_pass; // a pass started within one (a controller forcing a rebuild) goes on as part of it
    root.m_laidOut.pass = m_pass;
    SceneObject& top = *root.sceneObject();
    if (top.activeInHierarchy())
        for (Stage s :
             {Stage::InputsHorizontal, Stage::PlaceHorizontal, Stage::InputsVertical, Stage::PlaceVertical})
            Walk(top, s);
    m_whole = wasWhole;
    if (outer)
        m_rebuilding = false;
}

void LayoutSystem::Walk(SceneObject& o, Stage stage) {
    bool parentsFirst = stage == Stage::PlaceHorizontal || stage == Stage::PlaceVertical;
    if (parentsFirst) {
        RunControllers(o, stage == Stage::PlaceHorizontal);
        if (stage == Stage::PlaceVertical)
            if (auto* rt = RectTransform::Of(&o))
                rt->m_laidOut = {false, m_pass, rt->size(), o.parent(), o.children().size()};
    }
    for (auto& c : o.children())
        if (c->activeInHierarchy() && Enters(*c, stage))
            Walk(*c, stage);
    if (!parentsFirst)
        ForSources(o, stage == Stage::InputsHorizontal ? &LayoutSource::CalculateLayoutInputHorizontal
                                                       : &LayoutSource::CalculateLayoutInputVertical);
}

bool LayoutSystem::Enters(SceneObject& child, Stage stage) {
    auto* rt = RectTransform::Of(&child);
    if (!rt)
        return true;
    auto& l = rt->m_laidOut;
    if (l.pass == m_pass)
        return true;
    // nothing resizes a child between placing the widths and reading the heights' sources
    if (stage == Stage::InputsVertical)
        return false;
    if (!m_whole && !l.marked && l.parent == child.parent() && l.children == child.children().size() &&
        l.size == rt->size())
        return false;
    // Laid out from here on in this pass; given another size by the layout above only now, it takes the
    // stages it missed first (each reads what the ones before it left).
    l.pass = m_pass;
    for (Stage s = Stage::InputsHorizontal; s < stage; s = static_cast<Stage>(static_cast<int>(s) + 1))
        Walk(child, s);
    return true;
}

LayoutSystem::Sizes LayoutSystem::SizesOf(const RectTransform& rect, Axis axis) {
    return Opinions(rect, axis);
}

float LayoutSystem::MinSize(const RectTransform& rect, Axis axis) {
    return Opinions(rect, axis).min;
}

float LayoutSystem::PreferredSize(const RectTransform& rect, Axis axis) {
    return Opinions(rect, axis).preferred;
}

float LayoutSystem::FlexibleSize(const RectTransform& rect, Axis axis) {
    return Opinions(rect, axis).flexible;
}

} // namespace engine

/*
 * Shared groundwork for components that place their children: it gathers those that take part,
 * stores the computed sizes per axis, and turns padding and alignment into positions. The
 * horizontal input pass refills the child list, so a derived group that overrides it must call
 * this one before using the list. Enabling, disabling and SetDirty mark rectangles for a rebuild.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutOverride.h"
#include "engine/ui/LayoutSystem.h"

namespace engine {

std::string LayoutGroup::ReadPadding(Padding& p, const nlohmann::json& j) {
    if (j.is_array()) {
        if (j.size() != 4)
            return "expected [left, right, top, bottom]";
        // Values are stored as they are read, so an error at the third entry leaves left and right
        // already changed.
        int* parts[] = {&p.left, &p.right, &p.top, &p.bottom};
        for (size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number_integer())
                return "expected whole numbers";
            *parts[i] = j[i].get<int>();
        }
        return {};
    }
    if (!j.is_object())
        return "expected {\"left\", \"right\", \"top\", \"bottom\"}";
    // Members left out keep their present value.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_number_integer())
            return "expected whole numbers";
        int v = it->get<int>();
        if (it.key() == "left")
            p.left = v;
        else if (it.key() == "right")
            p.right = v;
        else if (it.key() == "top")
            p.top = v;
        else if (it.key() == "bottom")
            p.bottom = v;
        else
            return "unknown member \"" + it.key() + "\"";
    }
    return {};
}

RectTransform& LayoutGroup::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = sceneObject()->AddComponent<RectTransform>();
    return *rt;
}

void LayoutGroup::SetDirty() {
    // An inactive object is skipped here, since OnEnable calls this again later.
    if (sceneObject() && sceneObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() {
    SetDirty();
}

// Looks the rectangle up directly, because rectTransform() would add a missing one to an object
// being disabled.
void LayoutGroup::OnDisable() {
    // the chain above may have depended on this group's sizes, which it measured of this object
    if (auto* own = GetComponent<RectTransform>())
        LayoutSystem::MarkForRebuild(*own);
    if (auto* p = sceneObject()->parent())
        if (auto* prt = RectTransform::Of(p))
            LayoutSystem::MarkForRebuild(*prt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list holds plain pointers, so it is rebuilt on each pass instead of being patched as
    // children come and go.
    m_children.clear();
    for (auto& c : sceneObject()->children()) {
        if (!c->activeInHierarchy())
            continue;
        auto* rt = RectTransform::Of(c.get());
        if (!rt)
            continue;
        auto* o = c->GetComponent<LayoutOverride>();
        // A disabled override has no say, so its child stays in the layout.
        if (o && o->isActiveAndEnabled() && o->ignoreLayout)
            continue;
        m_children.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    m_min[axis] = min;
    m_preferred[axis] = preferred;
    m_flexible[axis] = flexible;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    return StartOffset(axis, requiredWithoutPadding,
                       Get(rectTransform().size(), axis == 0 ? Axis::Horizontal : Axis::Vertical));
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding, float available) const {
    float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float surplus = available - required;
    // With 400 available, 300 required and left padding 10, a fraction of 0.5 starts at 10 + 100 *
    // 0.5 = 60. Content too big for the room makes the surplus negative, and a fraction above 0
    // then moves the start back.
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentFraction(childAlignment, axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, const Rect& parent, float pos,
                                    float size) {
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    Vec2 mn = child.anchorMin(), mx = child.anchorMax();
    // top-left anchoring on the axis, so positions read from the parent's top-left corner
    engine::Set(mn, a, axis == 0 ? 0.0f : 1.0f);
    engine::Set(mx, a, axis == 0 ? 0.0f : 1.0f);
    child.SetAnchors(mn, mx);
    // The anchors now coincide on this axis, so the size delta is the child's full size.
    if (size >= 0) {
        Vec2 sd = child.sizeDelta();
        engine::Set(sd, a, size);
        child.SetSizeDelta(sd);
    } else {
        size = Get(child.sizeDelta(), a);
    }
    float pivot = Get(child.pivot(), a);
    // Turns the edge into a pivot position: pos 20, size 100 and pivot 0.25 give x = 45, while y,
    // negative below the top anchor, gives -20 - 75 = -95.
    child.SetAnchoredPositionAlong(a, axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot), parent);
}

} // namespace engine

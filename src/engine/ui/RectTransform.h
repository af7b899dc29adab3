// The rectangle of a UI object, placed by anchors in its parent's rectangle; it drives the object's
// Transform local position, so anything that moves the Transform moves the rectangle too.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 v);
    // The pivot's offset from the anchor reference point; z is the local depth.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // One axis of the anchored position; the other stays. A layout placing many children passes their
    // parent's rectangle.
    void SetAnchoredPositionAlong(Axis axis, float value);
    void SetAnchoredPositionAlong(Axis axis, float value, const Rect& parent);
    Vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vec3 p);
    Vec2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 v);

    // In local space, relative to the pivot.
    Rect rect() const;
    Vec2 size() const {
        return m_sizeAt == s_shapeChanges.load(std::memory_order_relaxed) &&
                       m_sizeStructureAt == Transform::structureChanges()
                   ? m_size
                   : MakeSize();
    }
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vec3, 4> worldCorners() const;
    // Bounds of the world corners on the screen plane (the runtime views every canvas head-on, so screen
    // pixels are world x and y).
    Rect screenRect() const;
    // The axis-aligned bounds of corners, on their x and y.
    static Rect Bounds(const std::array<Vec3, 4>& corners);
    bool ContainsScreenPoint(Vec2 screen) const;
    // A screen point in this rectangle's local space (the pivot at 0,0).
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 screenCenter() const { return screenRect().center(); }

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent and sets the inset from it and the size along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The parent's rectangle, or an empty one at the parent's origin.
    Rect parentRect() const;
    static RectTransform* Of(const SceneObject* object);

    void OnEnable() override;
    void OnDisable() override;

    template <typename B> static void Describe(B& b) {
        b.Property("anchorMin", &RectTransform::SetAnchorMin, &RectTransform::anchorMin)
            .Property("anchorMax", &RectTransform::SetAnchorMax, &RectTransform::anchorMax)
            .Property("pivot", &RectTransform::SetPivot, &RectTransform::pivot)
            .Property("sizeDelta", &RectTransform::SetSizeDelta, &RectTransform::sizeDelta)
            .Property("anchoredPosition", &RectTransform::SetAnchoredPosition3D,
                      &RectTransform::anchoredPosition3D);
    }

private:
    friend class LayoutSystem;

    Vec2 AnchorReference() const;
    Vec2 AnchorReference(const Rect& parent) const;
    // Which layouts read a change: this rectangle's own (and the chain above it), or only the one
    // that places it.
    enum class Reads { OwnLayout, Placement };
    // Runs a change of this rectangle while every descendant keeps its anchored position, and marks
    // the layouts that read it.
    template <typename F> void Reshape(F&& change, Reads reads = Reads::OwnLayout);
    Vec2 MakeSize() const;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
    // The size follows from the whole chain of parents; it is kept until any rectangle anywhere
    // changes shape or the hierarchy changes.
    static inline std::atomic<uint64_t> s_shapeChanges{1};
    mutable Vec2 m_size{};
    mutable uint64_t m_sizeAt{0}, m_sizeStructureAt{0};
    // The layout pass's record of this rectangle's subtree: whether a change in it was marked since it
    // was last laid out, the pass that did so, and the size, parent and number of children it had then.
    struct LaidOut {
        bool marked{true};
        uint64_t pass{0};
        Vec2 size{};
        const SceneObject* parent{nullptr};
        size_t children{0};
    };
    LaidOut m_laidOut;
};

inline float Get(Vec2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}
inline void Set(Vec2& v, Axis a, float f) {
    (a == Axis::Horizontal ? v.x : v.y) = f;
}

} // namespace engine

// A viewport over larger content, moved by dragging or the scroll wheel, with inertia and an elastic
// or clamped edge. Positions are normalised: 0 is left or bottom, 1 is right or top.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    Ref<RectTransform> content;
    // Null: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal{true};
    bool vertical{true};
    MovementType movementType{MovementType::Elastic};
    float elasticity{0.1f};
    bool inertia{true};
    // Share of the velocity left after one second.
    float decelerationRate{0.135f};
    float scrollSensitivity{1};
    Vec2 velocity;
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(Axis::Horizontal, v); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalized(Axis::Vertical, v); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return m_dragging; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    template <typename B> static void Describe(B& b) {
        b.Field("content", &ScrollRect::content)
            .Field("viewport", &ScrollRect::viewport)
            .Field("horizontal", &ScrollRect::horizontal)
            .Field("vertical", &ScrollRect::vertical)
            .Field("movementType", &ScrollRect::movementType)
            .Field("elasticity", &ScrollRect::elasticity)
            .Field("inertia", &ScrollRect::inertia)
            .Field("decelerationRate", &ScrollRect::decelerationRate)
            .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    }

private:
    RectTransform* View() const;
    // Content and view bounds in the view's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // How far the content must move so the view stays inside it, were it moved by delta.
    Vec2 Offset(Vec2 delta) const;
    float Normalized(Axis axis) const;
    void SetNormalized(Axis axis, float v);
    void MoveContentTo(Vec2 anchored);
    // Takes over a move of the content that someone else made since the view last saw it (a list
    // flipping its content's pivot in place, say), so a drag goes on from there and the move is
    // no speed.
    void FollowOutsideMove();

    bool m_dragging{false};
    Vec2 m_pointerStart;
    Vec2 m_contentStart;
    Vec2 m_prevPosition;
    bool m_hasPrev{false};
    Vec2 m_knownPosition;
};

} // namespace engine

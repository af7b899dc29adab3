// What the layout pass asks of components: sizes they would like (sources) and sizes they set
// (controllers), plus the small value types layout groups and texts share.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Where content sits inside a rectangle: rows top to bottom, columns left to right.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// 0, 0.5 or 1 along the horizontal axis (left to right) or the vertical one (top to bottom).
inline float AlignmentFraction(Alignment a, int axis) {
    int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

struct Padding {
    int left{0}, right{0}, top{0}, bottom{0};
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// A component that has an opinion on its object's size. Widths are asked first, then heights
// (a wrapped text's height depends on the width it was given).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return 0; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return 0; }
    // A higher priority wins; values below 0 mean "no opinion" for priorities above 0.
    virtual int layoutPriority() const { return 0; }
};

// A component that sets sizes and positions: its own (a size fitter) or its children's (a layout group).
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // True when it places its children, so a change below it rebuilds from here.
    virtual bool controlsChildren() const { return false; }
};

} // namespace engine

// Children in cells of one size, filled row by row or column by column from a chosen corner.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{};
    GridCorner startCorner{GridCorner::UpperLeft};
    GridAxis startAxis{GridAxis::Horizontal};
    GridConstraint constraint{GridConstraint::Flexible};
    int constraintCount{2};

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { Place(0); }
    void SetLayoutVertical() override { Place(1); }

    static void Describe(TypeBuilder<GridLayoutGroup>& b);

private:
    void Place(int axis);
};

} // namespace engine

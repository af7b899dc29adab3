/*
 * Works out how many columns and rows the children need, reports the resulting size, then puts
 * each child in a cell. The horizontal input pass collects the children through the base class,
 * and the later passes reuse that list, so it must run first. In a flexible grid the vertical
 * input pass also reads the rectangle's current width, so the width has to be settled by then.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& b) {
    DescribeLayoutGroup(b);
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Rounds up for the counts used here: 7 children in 3 columns give (7 + 3 - 1) / 3 = 3 rows.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : 0;
}
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren().size());
    int count = std::max(1, constraintCount);
    int minCols = 0, prefCols = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        minCols = prefCols = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
        minCols = prefCols = CeilDiv(n, count);
    } else {
        // A flexible grid can shrink to one column and prefers a roughly square shape: 7 children
        // give ceil(2.65) = 3 columns.
        minCols = 1;
        prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    // Every column brings a gap, so the last one's is taken off: 3 columns of 100 with spacing 10
    // make 110 * 3 - 10 = 320 plus padding.
    auto width = [&](int cols) {
        return padding.horizontal() + (cellSize.x + spacing.x) * cols - (cols > 0 ? spacing.x : 0);
    };
    SetLayoutInputForAxis(width(minCols), width(prefCols), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren().size());
    int count = std::max(1, constraintCount);
    int rows = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        rows = CeilDiv(n, count);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = count;
    } else {
        float width = rectTransform().size().x;
        // One spacing is added to the room because the last cell needs no gap: 320 with cells of
        // 100 and gaps of 10 fits 330 / 110 = 3. The 0.001 keeps rounding error from losing a
        // column that just fits.
        int cols =
            std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        rows = CeilDiv(n, cols);
    }
    float h = padding.vertical() + (cellSize.y + spacing.y) * rows - (rows > 0 ? spacing.y : 0);
    SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::Place(int axis) {
    const auto& kids = rectChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0)
        return;
    Vec2 size = rectTransform().size();
    int count = std::max(1, constraintCount);
    int cellsX, cellsY;
    if (constraint == GridConstraint::FixedColumnCount) {
        cellsX = count;
        cellsY = CeilDiv(n, count);
    } else if (constraint == GridConstraint::FixedRowCount) {
        cellsY = count;
        cellsX = CeilDiv(n, count);
    } else {
        auto fit = [](float room, float cell, float gap) {
            return cell + gap <= 0
                       ? 1
                       : std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
        };
        cellsX = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        cellsY = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    int corner = static_cast<int>(startCorner);
    // The corner value acts as two bits, odd for right and 2 or more for lower, so LowerLeft (2)
    // flips only y.
    bool flipX = corner % 2 == 1, flipY = corner / 2 == 1;
    int perMain, actualX, actualY;
    if (startAxis == GridAxis::Horizontal) {
        perMain = cellsX;
        // Alignment and flipping use the cells occupied, not all that would fit: 2 children with
        // room for 5 columns give 2. The early return for no children keeps the clamp's upper
        // bound at 1 or more.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
    }
    Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                  actualY * cellSize.y + (actualY - 1) * spacing.y};
    float start = StartOffset(axis, axis == 0 ? required.x : required.y);
    const Rect own = rectTransform().rect();
    for (int i = 0; i < n; ++i) {
        // With perMain 3, child 4 lands at 4 % 3 = 1 along the start axis and 4 / 3 = 1 across it.
        int px = startAxis == GridAxis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == GridAxis::Horizontal ? i / perMain : i % perMain;
        if (flipX)
            px = actualX - 1 - px;
        if (flipY)
            py = actualY - 1 - py;
        if (axis == 0)
            SetChildAlongAxis(*kids[i], 0, own, start + (cellSize.x + spacing.x) * px, cellSize.x);
        else
            SetChildAlongAxis(*kids[i], 1, own, start + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

} // namespace engine

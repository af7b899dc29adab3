// Children in one row or one column, with spacing; optionally sized by the group (control) and
// stretched into spare room (expand).
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing{0};
    bool childForceExpandWidth{true};
    bool childForceExpandHeight{true};
    bool childControlWidth{true};
    bool childControlHeight{true};

    template <typename B> static void DescribeLinear(B& b) {
        DescribeLayoutGroup(b);
        b.Field("spacing", &LinearLayoutGroup::spacing)
            .Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
            .Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight)
            .Field("childControlWidth", &LinearLayoutGroup::childControlWidth)
            .Field("childControlHeight", &LinearLayoutGroup::childControlHeight);
    }

protected:
    explicit LinearLayoutGroup(bool vertical) : m_vertical(vertical) {}
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

private:
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    // What measuring an axis found of each child, for placing them along it next (a child whose size
    // changed meanwhile is measured again), and for the next pass to keep while the child's layout
    // stands: a list's rows are measured once, not again for each row made or dropped.
    struct Measured {
        RectTransform* child;
        Vec2 size;
        uint64_t laidOutAt;
        bool control, expand;
        float min, preferred, flexible;
    };
    void MeasuredSizes(size_t index, RectTransform& child, int axis, float& min, float& preferred,
                       float& flexible);
    bool m_vertical;
    std::vector<Measured> m_measured[2];
    std::vector<Measured> m_before; // the last pass's, while measuring an axis again
};

} // namespace engine

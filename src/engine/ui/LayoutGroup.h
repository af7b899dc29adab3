// Base of the components that place their children: padding, child alignment, and the sizes they
// report for themselves from their children.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class FieldContext;

class LayoutGroup : public Component, public LayoutSource, public LayoutController {
public:
    Padding padding;
    Alignment childAlignment{Alignment::UpperLeft};

    // After changing a field from code.
    void SetDirty();

    float minWidth() const override { return m_min[0]; }
    float preferredWidth() const override { return m_preferred[0]; }
    float flexibleWidth() const override { return m_flexible[0]; }
    float minHeight() const override { return m_min[1]; }
    float preferredHeight() const override { return m_preferred[1]; }
    float flexibleHeight() const override { return m_flexible[1]; }
    bool controlsChildren() const override { return true; }

    void CalculateLayoutInputHorizontal() override;
    void OnEnable() override;
    void OnDisable() override;

    static std::string ReadPadding(Padding& p, const nlohmann::json& j);
    template <typename B> static void DescribeLayoutGroup(B& b) {
        b.Custom("padding",
                 [](auto& g, const nlohmann::json& j, FieldContext&) { return ReadPadding(g.padding, j); })
            .Copied(&LayoutGroup::padding)
            .Field("childAlignment", &LayoutGroup::childAlignment);
    }

protected:
    RectTransform& rectTransform() const;
    // Active children that take part (a LayoutOverride may leave one out).
    const std::vector<RectTransform*>& rectChildren() const { return m_children; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float TotalMin(int axis) const { return m_min[axis]; }
    float TotalPreferred(int axis) const { return m_preferred[axis]; }
    float TotalFlexible(int axis) const { return m_flexible[axis]; }
    // Where content of this size starts along the axis (from the left or the top), after padding and
    // alignment.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float StartOffset(int axis, float requiredWithoutPadding, float available) const;
    // Places a child by its top-left corner, measured from the parent's top-left; a size below 0 keeps
    // the child's own. The parent's rectangle is this group's.
    static void SetChildAlongAxis(RectTransform& child, int axis, const Rect& parent, float pos,
                                  float size = -1);

private:
    std::vector<RectTransform*> m_children;
    float m_min[2]{};
    float m_preferred[2]{};
    float m_flexible[2]{};
};

} // namespace engine
